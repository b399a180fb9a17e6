#pragma once
// The default weighing list of a slaughter lot (sub-layouts LAYOUT_A to
// LAYOUT_D by the setting layout_pesagem_carcaca) and its twins: the shorter
// LAYOUT_K list, the text file attached to the settlement e-mail and the
// LAYOUT_L list with arroba values.
#include <QString>

#include "printing/ContextoImpressao.h"

namespace korva::textprinter {
class TextPrinter;
}

namespace korva::printing {

// Print into the job the caller opened on contexto.RDprint1 (the caller calls
// Setup and Fechar); failures go on to the caller.
void ImprimeRomaneioPesagem(ContextoImpressao& contexto);
void ImprimePesagemCarcacaMatricial(ContextoImpressao& contexto);
// LAYOUT_L: arroba values and the lot's price per weight class; the
// setting layout_pesagem_carcaca is not read.
void ImprimeRomaneioPesagemSimples(ContextoImpressao& contexto);

// The whole job: page settings, Abrir, the list from its own queries, then
// the print dialog (ParaImpressora) or the text file NomeArquivo, and Fechar,
// also when something fails (the failure then goes on).
void ImprimeRomaneioAcerto(korva::textprinter::TextPrinter& Componente, bool ParaImpressora, const QString& NomeArquivo,
                           double IdLoteAbate, double CodigoEmpresa);

}  // namespace korva::printing
