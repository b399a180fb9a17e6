#pragma once
// liberaDadosNegociacao: opens or closes the negotiation controls of the
// detail window (header parties, dates, currency, slaughter and negotiation
// type, provenance, funrural, payment-term buttons, live-weight figures). The
// rancher, property and slaughter-responsible stay closed while the order has
// a closed slaughter schedule; the advance buttons open only then. Controls a
// subject has not built yet are passed over.
namespace korva::purchase {

class TF_OrdemCompraDetalhe;

void liberaDadosNegociacao(TF_OrdemCompraDetalhe& janela, bool libera);

}  // namespace korva::purchase
