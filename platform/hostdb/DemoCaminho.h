#pragma once
// The parts of an order's road that happen outside the module, as the demo
// plays them: the slaughter schedule giving an approved order its lot, and
// the database's settlement of a lot released for invoicing. The demo walks
// one order of its own through them; the end-to-end test uses them between
// the windows a user drives.
#include "db/Value.h"

namespace korva::db {
class Connection;
}  // namespace korva::db

namespace korva::hostdb {

// The order's next lot on the production line's schedule of `dia`: its key.
db::Value AgendaLoteDemo(db::Connection& c, const db::Value& ordem, const db::DateTime& dia);
// The settlement of the order's lots released for invoicing, as the database
// computes it: the lots' price rows, funrural at 1,5 %, the advances to deduct,
// 60 % paid at once and 40 % at thirty days; the order becomes calculated.
// Its key; Null when no lot is released.
db::Value AcertoDemo(db::Connection& c, const db::Value& ordem);

// What the road needs beyond the other demo data.
void fillDemoCaminho(db::Connection& c, const db::DateTime& hoje);

}  // namespace korva::hostdb
