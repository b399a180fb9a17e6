#pragma once
// Writes a dataset's rows into a spreadsheet file (xlsx, one sheet) with
// libxlsxwriter. Cells are typed by the field's type, never by how the text
// looks: numbers and amounts are numbers, dates are dates, texts stay texts
// (a code "0012" keeps its zeros). Column widths follow the export rule: a
// column starts at the default width and grows to a header's length + 3 or a
// value's length + 5 whenever that text is longer than the column.
#include <QString>

#include "db/Dataset.h"
#include "forms/SaidasFormulario.h"

namespace korva::frame {

// The default width of a column, in characters.
inline constexpr double LarguraPadraoColuna = 8.43;

// Writes the file through a temporary beside it, so a failure leaves an
// existing file as it was. Throws korva::frame::Erro with the reason.
void EscrevePlanilha(korva::db::Dataset& q, const QString& caminho, const OpcoesPlanilha& opcoes);

}  // namespace korva::frame
