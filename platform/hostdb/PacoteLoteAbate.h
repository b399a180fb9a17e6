#pragma once
// Stored routines of slaughter lots, their invoicing and settlement release,
// the daily purchase cash and the business-day function.
namespace korva::hostdb {

// Registers KORVA_PEC.PKG_LOTE_ABATE.*, KORVA_PEC.PKG_CARCACA_PESAGEM.ATUALIZA_BONUS_TIPIFICACAO,
// KORVA_PEC.PKG_ALCADA_COMPRA_DIARIA.REPROCESSA_SALDO_PELA_OC, KORVA_FIN.PKG_FINANCEIRO.DIA_UTIL,
// KORVA.PKG_RPL.*, the lot-price generation and the order's settlement
// release in KORVA_PEC.PKG_ORDEM_COMPRA_GADO.
void registerLotePackages();

}  // namespace korva::hostdb
