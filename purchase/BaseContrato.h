#pragma once
// The contract base value of an order, one rule for every place that shows
// it (lot prices, the contract price's invoicing value, the settlement
// statement): the male base value, plus the funrural surcharge as a
// percentage of it, plus the term adjustment, a value ("V") or a percentage of
// the male base value. Exact decimals, four places, products rounded half
// away from zero as the database computes them.
#include <QString>
#include <optional>

#include "core/Money.h"

namespace korva::purchase {

// Zero without a male base value.
korva::Money ValorBaseContrato(std::optional<korva::Money> valorBaseMacho, korva::Money acrescimoFunrural,
                               korva::Money ajuste, const QString& tipoAjuste);

}  // namespace korva::purchase
