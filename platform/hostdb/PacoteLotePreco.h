#pragma once
// Stored functions the lot-price list reads: the company's purchase unit, a
// currency's symbol and a weighing class's value discount.
namespace korva::hostdb {

// Registers KORVA_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA,
// KORVA_FIN.PKG_INDICE.CIFRA_MOEDA and
// KORVA_PEC.PKG_CLASSIFICACAO_PESAGEM.VALOR_DESCONTO_POR_INDICE.
void registerLotePrecoPackages();

}  // namespace korva::hostdb
