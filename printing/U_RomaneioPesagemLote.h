#pragma once
// The two-column weighing report on 80 columns ("RELATORIO DE PESAGENS",
// LAYOUT_G): every carcass as one compressed line in two columns per page,
// then the summary by product, the condemned carcasses apart.
#include <QString>

namespace korva::textprinter {
class TextPrinter;
}

namespace korva::printing {

// Into the job the caller opened on the window's text printer (80 columns).
void ImprimeRomaneioPesagemLote(korva::textprinter::TextPrinter& RDprint1, double IdLoteAbate);

// The whole job for the settlement file (or the print dialog); the summary's
// quantities print as whole numbers.
void ImprimeRomaneioCarcacas(korva::textprinter::TextPrinter& Componente, bool ParaImpressora,
                             const QString& NomeArquivo, double IdLoteAbate);

}  // namespace korva::printing
