#pragma once
// Demo data of the payment receipts: the write-off kinds of the demo payments,
// payee addresses, and the receipt switched on in layout F.
#include "db/Connection.h"

namespace korva::hostdb {

// Runs inside the demo's transaction, after the demo titles and their events.
void fillDemoRecibos(db::Connection& c, const db::DateTime& hoje);

}  // namespace korva::hostdb
