#pragma once
// The detail window's release controls: the invoice-release button on the
// lot-price tool bar, the "Preço Contratual" tab (indicators, hedge
// allocations, contract price and the settlement release) and the
// "Tabela de Descontos" tab.
namespace korva::purchase {

// Registers the tabs' providers and installs the items' discount-table hook
// (the module's load and tests call it).
void RegistraAbasLiberacao();

}  // namespace korva::purchase
