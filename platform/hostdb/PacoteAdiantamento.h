#pragma once
// The cattle-purchase advances package and the demo data of advances, payee
// accounts and signature cards.
#include "db/Connection.h"
#include "db/Value.h"

namespace korva::hostdb {

// Registers KORVA_PEC.PKG_ADIANTAMENTO_COMPRA_GADO.VALOR_ADIANTAMENTO_ICMS.
void registerAdiantamentoPackage();

// Advances, registered payee accounts and a signature card for the demo's
// first orders (relative to `hoje`).
void fillDemoAdiantamentos(korva::db::Connection& c, const korva::db::DateTime& hoje);

}  // namespace korva::hostdb
