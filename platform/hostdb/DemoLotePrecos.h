#pragma once
// Demo lot prices: reasons for price changes, production lines, the lot price
// rows' note species, funrural and a refused row, settlement figures, bonus
// percentages, and one live-weight order with live rows and its farm weight.
namespace korva::db {
class Connection;
class DateTime;
}  // namespace korva::db

namespace korva::hostdb {

void fillDemoLotePrecos(db::Connection& c, const db::DateTime& hoje);

}  // namespace korva::hostdb
