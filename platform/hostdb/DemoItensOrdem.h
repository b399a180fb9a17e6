#pragma once
// Demo tax data of the order items: ICMS rate on cattle per state, tax
// reference values of the species per state, funrural rate of the properties,
// and the orders' items in the codes the item window writes.
namespace korva::db {
class Connection;
}

namespace korva::hostdb {

void fillItemTaxDemo(db::Connection& owner);

}  // namespace korva::hostdb
