#pragma once
// A small report used by the engine's tests: a header, a detail line per row
// and a footer with the page "N de M" and the print date.
#include "report/Layout.h"
#include "report/Report.h"
#include "report/RowSource.h"

namespace korva::report::testing {

// Rows "Linha 1".."Linha n" with a number and a group letter (A for the first
// `groupSize` rows, B for the next, ...).
inline TableRowSource numberedRows(int n, int groupSize = 1000000) {
    TableRowSource src({"DESCRICAO", "VALOR", "GRUPO"}, {});
    for (int i = 1; i <= n; ++i)
        src.addRow({QStringLiteral("Linha %1").arg(i), i * 1.5, QString(QChar('A' + (i - 1) / groupSize))});
    return src;
}

// A4 portrait, 10 mm margins: header 20 mm, footer 10 mm, detail 10 mm, so
// 297 - 20 - 20 - 10 = 247 mm of body hold 24 detail lines.
inline void buildSimple(Report& r, RowSource* src) {
    r.title = QStringLiteral("Relatório de teste");
    r.source = src;
    r.pageHeader.addLabel(QStringLiteral("Relatório de teste"), {0, 0, 190, 10}).named("Titulo").size(14);
    r.pageHeader.addLine({0, 19}, {190, 19});
    r.pageHeader.height = 20;
    r.detail.addField("DESCRICAO", {0, 0, 80, 10}).named("Descricao");
    r.detail.addField("VALOR", {100, 0, 40, 10}, "#,0.00").aligned(Qt::AlignRight | Qt::AlignVCenter);
    r.pageFooter.addLabel(QStringLiteral("Emissão:"), {0, 0, 20, 10});
    r.pageFooter.addSystem(SystemVar::PrintDate, {20, 0, 30, 10});
    r.pageFooter.addSystem(SystemVar::PageNofM, {140, 0, 50, 10}, QStringLiteral("Página %1 de %2"));
}

// The simple report over 60 numbered rows laid out: three pages (24 + 24 + 12
// lines). The print date comes from the caller's user-interface clock.
inline Document simpleReportOf60() {
    auto src = numberedRows(60);
    Report r;
    buildSimple(r, &src);
    return layout(r);
}

struct Placed {
    int page;
    double top;
    QString text;
};

inline std::vector<Placed> texts(const Document& d) {
    std::vector<Placed> out;
    for (int p = 0; p < d.pageCount(); ++p)
        for (const DrawOp& op : d.pages[static_cast<std::size_t>(p)].ops)
            if (op.kind == DrawOp::Text && !op.text.isEmpty()) out.push_back({p + 1, op.rect.top(), op.text});
    return out;
}

inline const Placed* find(const std::vector<Placed>& v, const QString& text) {
    for (const Placed& p : v)
        if (p.text == text) return &p;
    return nullptr;
}

}  // namespace korva::report::testing
