#pragma once
// The PagFor tab of bank 237 and the small field handlers other tabs share:
// the selector's codes by position and what leaving each field fills in.
#include <QString>

#include "modalities/RegrasModalidade.h"

namespace korva::payables {

// MODALIDADE_PAGAMENTO of the PagFor selector's entry ("" for none).
QString CodigoPagFor(int indice);

// Each returns whether it wrote the row (the window then moves the focus on).
bool SaidaTitularidadeDoc(LinhaModalidade& l);  // FINALIDADE_DOC Null -> 1
bool SaidaFinalidadeDoc(LinhaModalidade& l);    // TIPO_CONTA Null, "1", "2" -> "01"
bool SaidaHoraSaldoDoc(LinhaModalidade& l);     // CAMPO_LIVRE other than "C"/"D" -> "C"
bool SaidaTipoContaDDA(LinhaModalidade& l);     // TIPO_DOCUMENTO Null -> "01"
bool SaidaNomeFavorecido(LinhaModalidade& l);   // a named payee is a person ("F")
bool SaidaDocumentoHSBC(LinhaModalidade& l);    // FINALIDADE_DOC Null -> 20
// The DDA barcode panel shows for a slip of another bank than 237.
bool PainelDetalheDDA(const LinhaModalidade& l);

}  // namespace korva::payables
