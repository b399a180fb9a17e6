#pragma once
// Puts the advances' subjects into the order's detail window: the advances
// tab, the payee bank-accounts tab and the header's signature-card panel.
namespace korva::purchase {

// Registers the three providers (once; a second call changes nothing).
void RegistraAbasAdiantamentos();

}  // namespace korva::purchase
