#pragma once
// Demo data of the titles payable: species, suppliers, banks, currency values
// and a handful of titles around the day the database is created.
#include "db/Value.h"

namespace korva::db {
class Connection;
}

namespace korva::hostdb {

// Runs inside the demo's transaction; `hoje` is the day the demo is created.
void fillDemoTitulosPagar(db::Connection& c, const db::DateTime& hoje);
// After the orders: ranchers as suppliers, invoice payments and a note paid
// in instalments.
void fillDemoTitulosPagarFim(db::Connection& c, const db::DateTime& hoje);

}  // namespace korva::hostdb
