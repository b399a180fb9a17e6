#pragma once
// Demo lots of the orders past their slaughter date, with pens, weighings,
// prices and settlements; payment forms, payment terms and the daily purchase cash.
#include <cstdint>

namespace korva::db {
class Connection;
class DateTime;
class Value;
}  // namespace korva::db

namespace korva::hostdb {

void fillDemoLotesOrdem(db::Connection& c, const db::DateTime& hoje);
// One received, penned (pen R<curral>) and weighed lot of an order, priced by the lot-price generation.
std::int64_t loteRecebido(db::Connection& c, const db::Value& ordem, int sequencia, int curral);

}  // namespace korva::hostdb
