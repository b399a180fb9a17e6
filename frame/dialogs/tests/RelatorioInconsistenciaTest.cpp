/*
 * Builds the inconsistency report from rows held in memory, lays it out and looks for the expected
 * texts among the placed drawing operations, so no database or printer is needed. A ScriptedUi is
 * created first in each test and supplies what the report asks of its surroundings: the clock
 * behind the emission time and the answer of the print dialog.
 */
#include <gtest/gtest.h>

#include "dialogs/RelatorioInconsistencia.h"
#include "report/Layout.h"
#include "ui/ScriptedUi.h"

using namespace korva::frame;
using namespace korva::report;

namespace {
// Makes n rows that differ by their index: row 2 is dated 02/03/2025 with key 1002 and document
// DOC-2. The index is also the day of March, so n must stay within 31 for valid dates.
TableRowSource linhas(int n, const QString& descricao) {
    TableRowSource t({"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"}, {});
    for (int i = 1; i <= n; ++i)
        t.addRow({7, QDate(2025, 3, i), 1000 + i, "NFE", QStringLiteral("DOC-%1").arg(i), descricao});
    return t;
}

// A text as laid out, with its page counted from 1.
struct Placed {
    int page;
    QRectF rect;
    QString text;
};

// Flattens the pages into one list in drawing order, leaving out empty texts and operations of
// other kinds.
std::vector<Placed> textos(const Document& d) {
    std::vector<Placed> out;
    for (int p = 0; p < d.pageCount(); ++p)
        for (const DrawOp& op : d.pages[static_cast<std::size_t>(p)].ops)
            if (op.kind == DrawOp::Text && !op.text.isEmpty()) out.push_back({p + 1, op.rect, op.text});
    return out;
}
}  // namespace

TEST(RelatorioInconsistencia, HeaderRowsAndFooter) {
    korva::ui::ScriptedUi ui;
    // Fixes the time so that the footer's emission text can be compared exactly.
    ui.clock = QDateTime(QDate(2025, 3, 31), QTime(17, 45, 0));
    auto src = linhas(2, "Conta contábil não informada");
    Report r = RelatorioInconsistencia(src, "FRIGORIFICO MODELO", "31/03/2025 a 31/03/2025");
    const Document d = layout(r);
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_EQ(d.page.marginBottom, 19.05);
    EXPECT_EQ(d.page.marginLeft, 6.35);
    QStringList t;
    for (const Placed& p : textos(d)) t << p.text;
    for (const char* s : {"Relação Inconsistências Contabilização", "Empresa:", "FRIGORIFICO MODELO",
                          "Período:", "31/03/2025 a 31/03/2025", "Empresa", "Data", "Chave", "Espécie", "Documento",
                          "Descrição", "01/03/2025", "1001", "DOC-2", "Conta contábil não informada",
                          "Emissão:", "31/03/2025 17:45:00", "Pag.:", "1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
}

TEST(RelatorioInconsistencia, LongDescriptionGrowsItsLineAndRightAlignedKeys) {
    korva::ui::ScriptedUi ui;
    auto src = linhas(2, QString("Lançamento sem centro de custo na conta 3.1.01. ").repeated(8));
    Report r = RelatorioInconsistencia(src, "E", "P");
    const auto t = textos(layout(r));
    // These point into t, which therefore has to outlive them; a null left after the loop means
    // the document was not placed.
    const Placed *doc1 = nullptr, *doc2 = nullptr;
    for (const Placed& p : t) {
        if (p.text == "DOC-1") doc1 = &p;
        if (p.text == "DOC-2") doc2 = &p;
    }
    ASSERT_TRUE(doc1 && doc2);
    EXPECT_GT(doc2->rect.top() - doc1->rect.top(), 10.0);  // the full text of row 1 took several lines
    EXPECT_EQ(r.detail.elements[0].align & Qt::AlignHorizontal_Mask, Qt::AlignRight);  // CODIGO_EMPRESA
    EXPECT_EQ(r.detail.elements[2].align & Qt::AlignHorizontal_Mask, Qt::AlignRight);  // CHAVE
}

TEST(RelatorioInconsistencia, PrintGoesThroughThePrintDialog) {
    korva::ui::ScriptedUi ui;
    // An empty answer stands for a cancelled print dialog: the call returns false, and no message
    // is shown.
    ui.answerPrinter(std::nullopt);
    auto src = linhas(1, "x");
    EXPECT_FALSE(ImprimeRelatorioInconsistencia(src, "E", "P"));
    EXPECT_EQ(ui.count(korva::ui::Call::Print), 1);
    EXPECT_TRUE(ui.messages().isEmpty());
}
