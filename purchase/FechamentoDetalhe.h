#pragma once
// What closing the detail window stores: the lot prices whose net weight
// diverges from their weighing, and the approval of a modification.
#include <vector>

#include "db/Value.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase {

// The order's lots with a lot price whose stored net weight differs from
// (PESO - desconto_peso - PESO * DESCONTO / 100) * aproveitamento / 100.
std::vector<korva::db::Value> LotesComPesoDivergente(korva::db::Connection& db, const korva::db::Value& ordem);

// Recomputes the net weight of every divergent lot price of the order by the
// same formula (QUANTIDADE_ACERTO := QUANTIDADE); a price whose formula gives
// no value keeps its stored net weight. The rows updated.
std::int64_t AtualizaPesosDivergentes(korva::db::Connection& db, const korva::db::Value& ordem);

}  // namespace korva::purchase
