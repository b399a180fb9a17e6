// The demo's orders add up as the order window computes them, in the units
// a buyer reads: an item weighs arrobas per head, the header's value and
// taxes follow from its items, and company 2 shows its age and its table.
#include <gtest/gtest.h>

#include "hostdb/tests/HostDbFixture.h"

namespace korva::hostdb::test {
namespace {

class DemoOrdens : public HostDbFixture {};

TEST_F(DemoOrdens, EveryOrderWeighsArrobasPerHeadAndItsHeaderFollowsItsItems) {
    // An ox or a cow weighs some 12 to 21 arrobas of carcass, not hundreds.
    EXPECT_EQ(
        one("SELECT COUNT(*) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE PESO_MEDIO NOT BETWEEN 10 AND 25").toInt(), 0);
    // Value = heads x arrobas x price; tax reference and funrural as saving computes them.
    auto c = db->query(
        "SELECT O.ID_ORDEM_COMPRA_GADO, O.VALOR_TOTAL, O.TOTAL_PAUTA, O.VALOR_FUNRURAL, SUM(I.QUANTIDADE * "
        "I.PESO_MEDIO * I.VALOR_ARROBA) ITENS, SUM(I.QUANTIDADE * I.VALOR_PAUTA) PAUTA FROM "
        "KORVA_PEC.ORDEM_COMPRA_GADO O JOIN KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I ON I.ID_ORDEM_COMPRA_GADO = "
        "O.ID_ORDEM_COMPRA_GADO GROUP BY O.ID_ORDEM_COMPRA_GADO, O.VALOR_TOTAL, O.TOTAL_PAUTA, O.VALOR_FUNRURAL");
    int ordens = 0;
    while (c.next()) {
        ++ordens;
        SCOPED_TRACE(c.value(0).toText());
        EXPECT_NEAR(c.value(1).toDouble(), c.value(4).toDouble(), 0.005);
        EXPECT_NEAR(c.value(2).toDouble(), c.value(5).toDouble(), 0.005);
        EXPECT_NEAR(c.value(3).toDouble(), c.value(5).toDouble() * 0.015, 0.005);  // 1,5 % on every property
    }
    EXPECT_GT(ordens, 0);
    // The first demo order: 40 oxen of 18 @ at 310, MS reference 4200 a head, 12 % ICMS.
    EXPECT_EQ(one("SELECT VALOR_TOTAL || '|' || TOTAL_PAUTA || '|' || VALOR_ICMS || '|' || VALOR_FUNRURAL FROM "
                  "KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 1")
                  .toText(),
              "223200|168000|20160|2520");
}

// A calculated order whose "Acerto" opens nothing is what a clerk cannot explain.
TEST_F(DemoOrdens, EveryCalculatedOrderWithPricedLotsHasItsSettlementAndInvoice) {
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.SITUACAO = 'AC' AND EXISTS (SELECT 1 "
                  "FROM KORVA_PEC.LOTE_ABATE L JOIN KORVA_PEC.LOTE_ABATE_PRECO P ON P.ID_LOTE_ABATE = "
                  "L.ID_LOTE_ABATE WHERE L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) AND NOT EXISTS (SELECT 1 "
                  "FROM KORVA_PEC.ACERTO A JOIN KORVA_PEC.NOTA_FISCAL_PRODUTOR N ON N.ID_ORDEM_COMPRA_GADO = "
                  "A.ID_ORDEM_COMPRA_GADO WHERE A.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO AND "
                  "A.SITUACAO_ACERTO = 'C' AND A.CANCELADO = 0)")
                  .toInt(),
              0);
}

TEST_F(DemoOrdens, TheSecondCompanySettlesByAgeAndPricesFromItsTable) {
    EXPECT_EQ(one("SELECT ACERTO_POR_IDADE_ANIMAL || '|' || INFORMAR_PRECO_TABELA_OC FROM "
                  "KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = 2")
                  .toText(),
              "1|1");
    // A weighed lot of the company whose price rows carry the age.
    EXPECT_GT(one("SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE_PRECO P JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = "
                  "P.ID_LOTE_ABATE JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = "
                  "L.ID_ORDEM_COMPRA_GADO WHERE O.CODIGO_EMPRESA = 2 AND P.ID_IDADE IS NOT NULL")
                  .toInt(),
              0);
    // Every order of the company has a table with a validity and a term, and a negotiated price per species.
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.CODIGO_EMPRESA = 2 AND (NVL("
                  "O.DIAS_PRAZO_NEGOCIADO, 0) < 1 OR NOT EXISTS (SELECT 1 FROM KORVA_PEC.PRECO_ORIGINACAO P WHERE "
                  "P.ID_PRECO_ORIGINACAO = O.ID_PRECO_ORIGINACAO AND P.VIGENCIA_FINAL > P.VIGENCIA_INICIAL AND "
                  "P.UTILIZA_PRECO_DIAS_PRAZO = 1) OR EXISTS (SELECT 1 FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I "
                  "WHERE I.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO AND NOT EXISTS (SELECT 1 FROM "
                  "KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC N JOIN KORVA_PEC.PRECO_ORIGINACAO_ITEM PI ON "
                  "PI.ID_PRECO_ORIGINACAO_ITEM = N.ID_PRECO_ORIGINACAO_ITEM WHERE N.ID_ORDEM_COMPRA_GADO = "
                  "O.ID_ORDEM_COMPRA_GADO AND PI.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO)))")
                  .toInt(),
              0);
}

}  // namespace
}  // namespace korva::hostdb::test
