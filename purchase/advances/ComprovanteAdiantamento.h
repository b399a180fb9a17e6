#pragma once
// The advance voucher the editor prints ("&Imprimir"): the advance with its
// order, adviser, rancher and property, its kind, value, title species, cost
// account and paying company, and the payee's bank account, on one page.
#include <QString>

#include "report/Report.h"

namespace korva::db {
class Dataset;
}

namespace korva::purchase {

struct OrdemAdiantamentos;

// Builds the voucher of the advance row `adiantamento` (the editor's dataset)
// of `ordem`; `especie` is the description of the title species chosen.
korva::report::Report ComprovanteAdiantamento(const korva::db::Dataset& adiantamento, const OrdemAdiantamentos& ordem,
                                              const QString& especie);

}  // namespace korva::purchase
