#pragma once
// The order's slaughter lots on the detail window's tab "Acerto" (TabSheet4
// inside "Lotes Abate"): the lot grid cxGrid2, cancelling and returning a lot
// for invoicing (shown under the daily purchase limit) and the settlement note.
namespace korva::purchase {

// Registers the tab's provider (the module's load and tests call it).
void InicializaAbaLotesAbate();

}  // namespace korva::purchase
