#pragma once
// The payment-terms tab of the detail window (tabFormaPagamento): the order's
// terms in the grid grd_FormaPagamento, adding and deleting them, the payment
// form and species look-ups, the save checks, the cash colouring under the
// daily purchase limit and the cash-availability window.
namespace korva::purchase {

// Registers the tab's provider (the module's load and tests call it).
void RegistraAbaFormaPagamento();

}  // namespace korva::purchase
