#pragma once
// The settlement windows' side of the stand-in: the producer invoices of a
// lot and the demo's settlement figures, ICMS statements, payment forms and
// cost accounts.
#include "db/Connection.h"
#include "db/Value.h"

namespace korva::hostdb {

// Registers KORVA_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS.
void registerAcertoPackage();

// Completes the demo's settlements (funrural, ICMS statement, two payment
// forms each) and gives the forms cost accounts to propose.
void fillDemoAcertos(korva::db::Connection& c, const korva::db::DateTime& hoje);

}  // namespace korva::hostdb
