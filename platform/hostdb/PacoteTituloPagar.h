#pragma once
// The finance package functions the titles payable read: the day's value of
// an index, a title's settled, open and updated values and its description.
namespace korva::hostdb {

// Registers KORVA_FIN.VALOR_INDICE, KORVA_FIN.DESCRICAO_TITULO and
// KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO / VALOR_ABERTO / VALOR_ATUALIZADO,
// and the cost routines: KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS,
// KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR and
// KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR.
void registerTituloPagarPackage();

}  // namespace korva::hostdb
