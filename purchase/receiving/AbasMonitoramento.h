#pragma once
// The monitoring integration on the detail window: the tab "Monitoramento"
// (requests and their results, new request and query), the tab "Propriedade
// Recebimento" (the rancher and property where the cattle were received, and
// their monitoring) and the header panel with the order's monitoring number.
// All three follow the company's integration setting when the window opens.
namespace korva::purchase {

// Registers the tabs' providers (the module's load and tests call it).
void RegistraAbasMonitoramento();

}  // namespace korva::purchase
