#pragma once
// The "Recebimento" tab's receiving-order panel of the detail window.
namespace korva::purchase {

// Registers the tab's provider (once; later calls do nothing).
void RegistraAbaRecebimento();

}  // namespace korva::purchase
