#pragma once
// The lot panel's print and settlement buttons: "Imprime Romaneio de Abate"
// (SpeedButton3, the weighing-list dispatch of the printing frame and the
// window's own layouts H and M) and "Acerto" (btnAcerto, the order's
// settlements), added to the lot tab after its own provider.
namespace korva::purchase {

// Registers the additions on the lot tab (the module's load and tests call
// it after the lot tab's own registration).
void InicializaAbaAcerto();

}  // namespace korva::purchase
