#pragma once
// The second company's ways: it settles by the animals' age (a weighed lot
// whose prices carry the age) and prices its orders from an origination
// table with a validity and a payment term in days.
namespace korva::db {
class Connection;
class DateTime;
}  // namespace korva::db

namespace korva::hostdb {

void fillDemoOriginacao(db::Connection& c, const db::DateTime& hoje);

}  // namespace korva::hostdb
