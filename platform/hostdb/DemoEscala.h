#pragma once
// Demo data of the slaughter schedule: entity types, pens and the lots of
// the coming days, relative to the day the demo is made.
#include "db/Value.h"

namespace korva::db {
class Connection;
}

namespace korva::hostdb {

// After the orders and the weighed lots exist, in the caller's transaction.
void fillEscalaDemo(db::Connection& c, const db::DateTime& hoje);

}  // namespace korva::hostdb
