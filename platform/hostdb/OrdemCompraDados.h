#pragma once
// The purchase-order slice of the stand-in database: the keys that keep an
// order with dependants from being deleted, and the demo orders around today.
#include "db/Value.h"

namespace korva::db {
class Connection;
}

namespace korva::hostdb {

// Refuses (ORA-02292) deleting an order that still has items, payment terms,
// slaughter lots or approval history. Idempotent.
void ensureOrderKeys(db::Connection& owner);

// The order's stored procedures. Registered with the other stored packages.
void registerOrderRoutines();

// Orders of every status on both companies' lines, spread over the days
// around `hoje`, in the caller's transaction.
void fillOrderDemoData(db::Connection& c, const db::DateTime& hoje);

}  // namespace korva::hostdb
