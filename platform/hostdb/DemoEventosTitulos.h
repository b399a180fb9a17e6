#pragma once
// Demo events of the demo titles payable: occurrence types, occurrences, an
// attached file, a partial payment with its reversal and a cancelled
// settlement, so the title editor's event pages show something.
#include "db/Connection.h"

namespace korva::hostdb {

// Runs inside the demo's transaction, after the demo titles.
void fillDemoEventosTitulos(db::Connection& c, const db::DateTime& hoje);

}  // namespace korva::hostdb
