#pragma once
// Demo tax data of the order items: ICMS rate on cattle per state, tax
// reference values of the species per state, funrural rate of the properties.
namespace korva::db {
class Connection;
}

namespace korva::hostdb {

void fillItemTaxDemo(db::Connection& owner);

}  // namespace korva::hostdb
