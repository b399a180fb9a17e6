#pragma once
// What a weighing list needs of the window that prints a slaughter lot: the
// window's text printer, the lot, the company of the register's current row
// and the head range of the lot being printed. The window fills it and hands
// it over; the lists write the head range back into it.
#include <QDate>

namespace korva::textprinter {
class TextPrinter;
}

namespace korva::printing {

struct ContextoImpressao {
    korva::textprinter::TextPrinter* RDprint1 = nullptr;
    double IdLoteAbate = 0;
    // The purchase-order register's current company (heads LAYOUT_A and LAYOUT_L).
    double CodigoEmpresa = 0;
    // First and last ID_CARCACA_PESAGEM of the lot: the print action sets the
    // last, the lists set the first (and the last when it is still 0).
    double primeira_cabeca = 0;
    double ultima_cabeca = 0;
    // The order's slaughter date, kept for the window's own reports.
    QDate data_abate;
};

}  // namespace korva::printing
