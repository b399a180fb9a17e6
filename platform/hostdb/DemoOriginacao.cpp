/*
 * Gives company 2 its own way of buying: settlement by animal age and prices from an origination
 * table. acertoPorIdade writes one complete received order and has loteRecebido weigh and price
 * its lot. tabelaPrecos then creates the price table and links every order of the company to it,
 * with prices per species. It must run second, so that the new order is linked too.
 */
#include "hostdb/DemoOriginacao.h"

#include "db/Connection.h"
#include "hostdb/DemoLotes.h"

namespace korva::hostdb {

using db::Connection;
using db::DateTime;
using db::Value;

namespace {

// The second company prices its orders from an origination table with its
// validity and a payment term in days: the table of the month around today,
// each order of the company linked to it with its prices loaded (as "Carregar
// Preços" does) and negotiated within the table's tolerance.
void tabelaPrecos(Connection& c, const DateTime& hoje) {
    // Switches the company to table prices; the rest of the function supplies the table its orders
    // refer to.
    c.execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET INFORMAR_PRECO_TABELA_OC = 1 WHERE CODIGO_EMPRESA = 2");
    // Validity runs from 15 days before to 15 days after hoje, which covers the order of
    // acertoPorIdade, bought nine days before hoje.
    c.execute(
        "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO (ID_PRECO_ORIGINACAO, DESCRICAO, CODIGO_EMPRESA, SITUACAO, ENCERRADA, "
        "DATA_INICIO, DATA_FIM, VIGENCIA_INICIAL, VIGENCIA_FINAL, UTILIZA_PRECO_DIAS_PRAZO) VALUES (41, 'Tabela Boi "
        "Gordo PA - Mensal', 2, 'A', 0, :INI, :FIM, :INI, :FIM, 1)",
        {{"INI", hoje.date().addDays(-15)}, {"FIM", hoje.date().addDays(15)}});
    const struct {
        // Keep species keys below 10: the species is the last digit of the order price keys built
        // below. Order 12 with species 3 gives 5000 + 120 + 3 = 5123, and a two-digit species
        // could run into the next order's keys.
        int especie;
        // The margin must be at least 3, since every order is negotiated 3 above the table.
        // Species 1 has 290 in the table and 293 negotiated, within its margin of 5.
        double arroba, margem;
    } itens[] = {{1, 290.0, 5.0}, {2, 278.0, 4.0}, {3, 284.0, 4.0}, {4, 288.0, 5.0}};
    // Item keys are 4100 plus the species, so 4101 to 4104. Base value and arroba value start out
    // equal.
    for (const auto& i : itens)
        c.execute(
            "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO_ITEM (ID_PRECO_ORIGINACAO_ITEM, ID_PRECO_ORIGINACAO, "
            "ID_ESPECIE_GADO, VALOR_ARROBA, VALOR_BASE, VALOR_MARGEM_NEGOCIACAO) VALUES (4100 + :E, 41, :E, :V, :V, "
            ":M)",
            {{"E", i.especie}, {"V", i.arroba}, {"M", i.margem}});
    // Links all orders of the company, whatever their situation. The insert after it adds a price
    // only for species that occur among the order's items.
    c.execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_PRECO_ORIGINACAO = 41, DIAS_PRAZO_NEGOCIADO = 30 WHERE "
        "CODIGO_EMPRESA = 2");
    // Keys of their own, away from the sequence's.
    c.execute(
        "INSERT INTO KORVA_PEC.PRECO_ORIGINACAO_ITEM_OC (ID_PRECO_ORIGINACAO_ITEM_OC, ID_ORDEM_COMPRA_GADO, "
        "ID_PRECO_ORIGINACAO_ITEM, VALOR_TABELA, VALOR_NEGOCIADO, VALOR_MARGEM_NEGOCIACAO) SELECT 5000 + "
        "O.ID_ORDEM_COMPRA_GADO * 10 + PI.ID_ESPECIE_GADO, O.ID_ORDEM_COMPRA_GADO, PI.ID_PRECO_ORIGINACAO_ITEM, "
        "PI.VALOR_ARROBA, PI.VALOR_ARROBA + 3, PI.VALOR_MARGEM_NEGOCIACAO FROM KORVA_PEC.ORDEM_COMPRA_GADO O, "
        "KORVA_PEC.PRECO_ORIGINACAO_ITEM PI WHERE O.CODIGO_EMPRESA = 2 AND PI.ID_PRECO_ORIGINACAO = 41 AND "
        "PI.ID_ESPECIE_GADO IN (SELECT I.ID_ESPECIE_GADO FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I WHERE "
        "I.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)");
}

// The second company settles by age: a received order of its own three days
// ago, its lot weighed and closed, its price rows of young and older steers.
void acertoPorIdade(Connection& c, const DateTime& hoje) {
    c.execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET ACERTO_POR_IDADE_ANIMAL = 1 WHERE CODIGO_EMPRESA = 2");
    // The key is fetched first because the order, its item, payment term, approval history and lot
    // all use it.
    const std::int64_t ordem = c.queryValue("SELECT KORVA_PEC.SQ_ORDEM_COMPRA_GADO.NEXTVAL FROM DUAL").toInt();
    // All dates hang on the slaughter day: purchase six days before it, closing three, approval
    // two and loading one.
    const DateTime abate = hoje.addDays(-3);
    // The total, the item and the instalment all use these figures, so they agree: 20 * 17.5 * 293
    // = 102550. The price has to match species 1 in tabelaPrecos, 290 + 3.
    const double cabecas = 20, arrobas = 17.5, preco = 293.0;  // at the negotiated price
    c.execute(
        "INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, DATA_COMPRA, USUARIO, VALOR_TOTAL, SITUACAO, "
        "CODIGO_EMPRESA, ID_LINHA_PRODUCAO, ID_PROPRIEDADE_RURAL, ID_ENTIDADE_ACESSOR, ID_ENTIDADE_PROPRIETARIO, "
        "DATA_EMBARQUE, DATA_ABATE, PESAR_BALANCA, PESO_MORTO, FUNRURAL_LIVRE, ALIQUOTA_ICMS, REDUCAO_ICMS, "
        "VALOR_ICMS, ALIQUOTA_FUNRURAL, VALOR_FUNRURAL, USUARIO_FECHAMENTO, DATA_FECHAMENTO, DATA_APROVACAO, "
        "USUARIO_APROVACAO, DATA_EMISSAO, QUANTIDADE_CAMINHAO, KM_FRETE, VALOR_TOTAL_FRETE, TOTAL_PAUTA, CABECA, "
        "COMPRA_TRANSFERENCIA, CODIGO_INDICE, TIPO_FRETE, SEQUENCIAL_TRANSPORTADORA, TIPO_ABATE, "
        "PARTICIPA_PROGRAMA_BONUS, CODIGO_FUNCIONARIO, ID_DESTINO_ABATE, NEGOCIACAO_MERCADO_FUTURO, "
        "SITUACAO_NEGOCIACAO_M_FUTURO) VALUES (:N, :COMPRA, 'ANA', :TOTAL, 'RE', 2, 3, 4, 201, 103, :EMBARQUE, "
        ":ABATE, 1, 1, 0, 0, 0, 1, 0, 0, 'ANA', :FECHA, :APROVA, 'ANA', :COMPRA, 1, 150, 0, 0, :CABECAS, 0, 1, "
        "'C', 1, 'P', 0, 1, 1, 0, 'P')",
        {{"N", ordem},
         {"COMPRA", abate.addDays(-6)},
         {"TOTAL", cabecas * arrobas * preco},
         {"EMBARQUE", abate.addDays(-1)},
         {"ABATE", abate},
         {"FECHA", abate.addDays(-3)},
         {"APROVA", abate.addDays(-2)},
         {"CABECAS", cabecas}});
    // Must be stored before loteRecebido is called, which takes species, heads and weight from it:
    // 20 heads of 17.5 * 30 = 525 kg.
    c.execute(
        "INSERT INTO KORVA_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA, FORMA_PAGAMENTO, SITUACAO, ID_RACA, "
        "ALIQUOTA_COMISSAO) VALUES (KORVA_PEC.SQ_ITEM_ORDEM_COMPRA_GADO.NEXTVAL, :N, 1, :Q, :P, :V, 'PR', 'O', 1, 2)",
        {{"N", ordem}, {"Q", cabecas}, {"P", arrobas}, {"V", preco}});
    // A single instalment of the full amount, 30 days after slaughter, the same term that
    // tabelaPrecos sets on the order.
    c.execute(
        "INSERT INTO KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMENTO_ORDEM_COMPRA, ID_ORDEM_COMPRA_GADO, "
        "DATA, PORCENTAGEM, VALOR_PARCELA, CAIXA_DISPONIVEL) VALUES "
        "(KORVA_PEC.SQ_FORMA_PAGAMENTO_ORDEM_COMPRA.NEXTVAL, "
        ":N, :D, 100, :V, 0)",
        {{"N", ordem}, {"D", abate.addDays(30)}, {"V", cabecas * arrobas * preco}});
    c.execute(
        "INSERT INTO KORVA_PEC.HISTORICO_APROVACAO_COMPRA (ID_HISTORICO_APROVACAO_COMPRA, ID_ORDEM_COMPRA_GADO, "
        "TIPO) VALUES (KORVA_PEC.SQ_HISTORICO_APROVACAO_COMPRA.NEXTVAL, :N, 'AP')",
        {{"N", ordem}});
    // Pen 80 (R80, key 180) stays clear of the pens fillDemoLotesOrdem counts up from 1, as long
    // as those do not reach 80.
    const std::int64_t lote = loteRecebido(c, Value(ordem), 1, 80);
    // The price rows are already there from loteRecebido. The update that follows gives those with
    // an even key age 1 and those with an odd key age 2.
    c.execute("BEGIN korva_pec.pkg_lote_abate.encerrar_pesagem(:L, 1); END;", {{"L", lote}});
    // Alternate rows: two teeth (young) and four teeth.
    c.execute(
        "UPDATE KORVA_PEC.LOTE_ABATE_PRECO SET ID_IDADE = 1 + MOD(ID_LOTE_ABATE_PRECO, 2) WHERE ID_LOTE_ABATE = :L",
        {{"L", lote}});
}

}  // namespace

void fillDemoOriginacao(Connection& c, const DateTime& hoje) {
    // Goes first so that tabelaPrecos finds this order and its item when it links and prices the
    // company's orders.
    acertoPorIdade(c, hoje);
    tabelaPrecos(c, hoje);
}

}  // namespace korva::hostdb
