#pragma once
// The printed list of accounting inconsistencies ("Relação Inconsistências
// Contabilização") of the inconsistency window, over the rows of its query
// (fields CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO).
#include <QString>

#include "report/Report.h"
#include "report/RowSource.h"

namespace korva::frame {

// The report over `linhas`; the header shows the company and the period.
korva::report::Report RelatorioInconsistencia(korva::report::RowSource& linhas, const QString& sEmpresaContabil,
                                              const QString& sPeriodoContabil);

// B_Imprime: prints the report on the printer chosen in the print dialog.
// False when the user cancelled; a printer failure is shown as a warning.
bool ImprimeRelatorioInconsistencia(korva::report::RowSource& linhas, const QString& sEmpresaContabil,
                                    const QString& sPeriodoContabil);

}  // namespace korva::frame
