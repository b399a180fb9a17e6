#pragma once
// The slaughter lists with discounted weights: LAYOUT_J (discounted half
// weights in bold and the typification) and LAYOUT_I (gross weights only),
// on 90 columns at 12 characters per inch, the header on every page.
#include <QString>

namespace korva::textprinter {
class TextPrinter;
}

namespace korva::printing {

// Both do the whole job: settings, Abrir, the list from their own queries
// for the lot, the print dialog (ParaImpressora) or the text file
// NomeArquivo, and Fechar also on failure.
void ImprimeRomaneioDescontoJ(korva::textprinter::TextPrinter& Componente, bool ParaImpressora,
                              const QString& NomeArquivo, double IdLoteAbate);
void ImprimeRomaneioDescontoI(korva::textprinter::TextPrinter& Componente, bool ParaImpressora,
                              const QString& NomeArquivo, double IdLoteAbate);

}  // namespace korva::printing
