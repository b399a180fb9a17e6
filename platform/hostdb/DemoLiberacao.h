#pragma once
// Demo data of the release area: company 2 prices its orders by a supply
// contract and keeps discount tables per order, with its business-day
// calendar, market indicators, hedge contracts and one contract order.
namespace korva::db {
class Connection;
class DateTime;
}  // namespace korva::db

namespace korva::hostdb {

void fillDemoLiberacao(db::Connection& c, const db::DateTime& hoje);

}  // namespace korva::hostdb
