#pragma once
// Puts the output dialogs behind the base forms' seam (forms/SaidasFormulario.h):
// the listings, the preview, the spreadsheet writer and the export dialog. The
// load block calls it once; calling it again changes nothing.
#include <memory>

#include "forms/SaidasFormulario.h"

namespace korva::frame {

class TF_Relatorio_Default;

void InstalaDialogosSaida();

// The listing behind a ListagemRegistro the installed seam built (null for any
// other), for callers that need the report itself.
TF_Relatorio_Default* RelatorioDaListagem(ListagemRegistro& listagem);

}  // namespace korva::frame
