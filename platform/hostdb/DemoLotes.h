#pragma once
// Demo lots of the orders past their slaughter date, with pens, weighings,
// prices and settlements; payment forms, payment terms and the daily purchase cash.
namespace korva::db {
class Connection;
class DateTime;
}  // namespace korva::db

namespace korva::hostdb {

void fillDemoLotesOrdem(db::Connection& c, const db::DateTime& hoje);

}  // namespace korva::hostdb
