#pragma once
// Demo slaughter lots: weighed carcasses of the received and the calculated
// orders, so the weighing lists have something to print.

namespace korva::db {
class Connection;
}

namespace korva::hostdb {

// Inside the demo's transaction, after the orders exist.
void fillDemoLots(db::Connection& owner);

}  // namespace korva::hostdb
