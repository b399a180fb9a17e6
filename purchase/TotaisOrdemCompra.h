#pragma once
// The order totals: reads the order's stored items with their tax groups
// (state ICMS rate, property funrural rate, tax reference of the species in
// that state) and writes the totals into the register row.
#include "purchase/ItensOrdemCompra.h"

namespace korva::db {
class Dataset;
}

namespace korva::purchase {

// The row is put into edit when needed; it is left in edit.
TotaisOrdem CalculaTotais(korva::db::Dataset& row);

}  // namespace korva::purchase
