#pragma once
// The page header and footer of the titles' printed reports: the print date and time
// (day first), an optional centred text and the page number.
#include <QString>

#include "report/Report.h"

namespace korva::payables {

// A4 landscape with the report's title centred on top of a page header of
// `altura` mm, and the company logo at its left when there is one.
inline void CabecalhoRelatorio(korva::report::Report& r, const QString& titulo, double altura,
                               const QImage& logotipo = {}) {
    r.title = titulo;
    r.page.size = QPageSize::A4;
    r.page.orientation = QPageLayout::Landscape;
    r.pageHeader.height = altura;
    if (!logotipo.isNull()) r.pageHeader.addImage(logotipo, QRectF(0, 0, 30, 12)).named(QStringLiteral("imgLogo"));
    r.pageHeader.addLabel(titulo, QRectF(0, 0, r.page.printableWidth(), 8))
        .size(14)
        .bold()
        .aligned(Qt::AlignHCenter | Qt::AlignVCenter);
}

inline void RodapeRelatorio(korva::report::Report& r, const QString& rotulo, const QString& centro = {}) {
    namespace rep = korva::report;
    const double w = r.page.printableWidth();
    auto& f = r.pageFooter;
    f.height = 7;
    f.addLine(QPointF(0, 0.5), QPointF(w, 0.5));
    f.addLabel(rotulo, QRectF(0, 1.5, 16, 5)).size(8);
    f.addSystem(rep::SystemVar::PrintDateTime, QRectF(16, 1.5, 45, 5), QStringLiteral("dd/mm/yyyy hh:nn:ss")).size(8);
    if (!centro.isEmpty())
        f.addLabel(centro, QRectF(w / 2 - 40, 1.5, 80, 5)).size(8).aligned(Qt::AlignHCenter | Qt::AlignVCenter);
    f.addSystem(rep::SystemVar::PageNumber, QRectF(w - 30, 1.5, 30, 5))
        .size(8)
        .aligned(Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace korva::payables
