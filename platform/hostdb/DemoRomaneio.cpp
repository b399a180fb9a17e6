/*
 * Builds weighed slaughter lots on top of orders that already exist. fillDemoLots inserts the
 * lookup rows, then takes the lowest-numbered order in situation AC and the one in RE and hands
 * each to loteDemo with its species and head count. loteDemo writes receipt, item, lot, pen and
 * carcasses, and reads the carcasses back to total them per weight class. The lot number is the
 * key all along this chain, so a second run would use the same ids again.
 */
#include "hostdb/DemoRomaneio.h"

#include <string>

#include "db/Connection.h"

namespace korva::hostdb {

using db::Connection;
using db::Params;
using db::Value;

namespace {

std::int64_t exec(Connection& c, const char* sql, const Params& p = {}) { return c.execute(sql, p); }

// One weighed lot of an order: its receipt, pen, carcasses (a few of them
// condemned or of a lower quality) and, when asked, one animal slaughtered apart.
void loteDemo(Connection& c, int id, const Value& ordem, int especie, int cabecas, double pesoBase, int carcacaBase,
              bool sanitario) {
    // Shared by the two INSERT ... SELECT statements below, which copy farm, owner and dates from
    // the order. If ORDEM matched no order, both would insert nothing and the rows that follow
    // would point to a missing receipt and lot.
    const Params o{{"ORDEM", ordem}, {"ID", id}};
    exec(c,
         "INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, "
         "ID_ENTIDADE_PROPRIETARIO, PECUARISTA_PRINCIPAL, DATA_RECEBIMENTO) SELECT :ID, ID_ORDEM_COMPRA_GADO, "
         "ID_PROPRIEDADE_RURAL, ID_ENTIDADE_PROPRIETARIO, 1, DATA_ABATE - 1 FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE "
         "ID_ORDEM_COMPRA_GADO = :ORDEM",
         o);
    exec(c,
         "INSERT INTO KORVA_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
         "ID_ESPECIE_GADO, QUANTIDADE) VALUES (:ID, :ID, :ESPECIE, :CABECAS)",
         {{"ID", id}, {"ESPECIE", especie}, {"CABECAS", cabecas}});
    // Date arithmetic counts in days, so 7 / 24 starts the lot seven hours after DATA_ABATE, while
    // the receipt above is dated one day before it.
    exec(c,
         "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, ID_LINHA_PRODUCAO, NUMERO_LOTE, "
         "SEQUENCIA, DATA_ABATE, DATA_INICIO, OBSERVACOES, ID_DESTINO_ABATE) SELECT :ID, ID_ORDEM_COMPRA_GADO, 1, "
         ":ID, 1, DATA_ABATE, DATA_ABATE + 7 / 24, 'Abate sem ocorrências.', 1 FROM KORVA_PEC.ORDEM_COMPRA_GADO "
         "WHERE ID_ORDEM_COMPRA_GADO = :ORDEM",
         o);
    exec(c,
         "INSERT INTO KORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_ITEM_RECEBIMENTO_GADO, "
         "QUANTIDADE) VALUES (:ID, :ID, :ID, :CABECAS)",
         {{"ID", id}, {"CABECAS", cabecas}});
    // The receipt came with one transit permit.
    exec(c, "INSERT INTO KORVA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, NUMERO_GTA) VALUES (:ID, :ID, :NUMERO)",
         {{"ID", id}, {"NUMERO", "MS-" + std::to_string(204810 + id)}});
    // The animal slaughtered apart is not weighed with the others: of 20 heads, 19 become
    // carcasses here and the ABATE_SANITARIO row at the end stands for the last one.
    const int pesadas = sanitario ? cabecas - 1 : cabecas;
    // With a base of 132.5, i = 0 weighs 132.5, i = 4 weighs 146.1 and i = 6 weighs 132.5 + 3.4 -
    // 25 = 110.9. The first light carcass is the seventh, so a lot with fewer weighed animals has
    // nothing in class 2 for the price rows to total.
    for (int i = 0; i < pesadas; ++i) {
        // Weights spread around the order's average; every seventh carcass is light.
        const double peso = pesoBase + (i % 5) * 3.4 - (i % 7 == 6 ? 25 : 0);
        // Each animal has two halves numbered in sequence: 1 and 2 for i = 0, 3 and 4 for i = 1.
        // CLASSE repeats the i % 7 test of the weight, and the two must change together. The
        // condemned type 3 is tested before odd and even, so i = 5 gets 3 and not 1. Only i = 4
        // has a different type for its second half. The 2 in DESCONTO matches the factor 0.02 in
        // the price query below.
        exec(c,
             "INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, CARCACA1, CARCACA2, PESO1, "
             "PESO2, ID_ESPECIE_GADO, ID_CLASSIFICACAO_PESAGEM, ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO, "
             "ID_TIPIFICACAO_GADO_B, PERCENTUAL_DESCONTO_PESO) VALUES (:ID, :LOTE, :N1, :N2, :P1, :P2, :ESPECIE, "
             ":CLASSE, :QUALIDADE, :TIPO, :TIPO_B, :DESCONTO)",
             {{"ID", carcacaBase + i},
              {"LOTE", id},
              {"N1", 2 * i + 1},
              {"N2", 2 * i + 2},
              {"P1", peso},
              {"P2", peso - 1.3},
              {"ESPECIE", especie},
              {"CLASSE", i % 7 == 6 ? 2 : 1},
              {"QUALIDADE", i % 4 == 3 ? 2 : 1},
              {"TIPO", i % 6 == 5 ? 3 : (i % 2 ? 1 : 2)},
              {"TIPO_B", i == 4 ? Value(3) : Value()},
              {"DESCONTO", 2}});
        // The record takes the carcass's id, which the occurrence below uses too. Species 2 and 3
        // are entered as female. Every ninth carcass (i = 8, 17) has no storage address; the
        // others alternate between addresses 1 and 2.
        exec(c,
             "INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM, SEQUENCIA_ABATE, SEXO, "
             "ID_IDADE, ID_TIPIFICACAO_CARCACA, ID_ENDERECO_ALMOXARIFADO) VALUES (:ID, :ID, :SEQ, :SEXO, :IDADE, 1, "
             ":ENDERECO)",
             {{"ID", carcacaBase + i},
              {"SEQ", i + 1},
              {"SEXO", especie == 2 || especie == 3 ? "F" : "M"},
              {"IDADE", i % 3 == 0 ? 2 : 1},
              {"ENDERECO", i % 9 == 8 ? Value() : Value(1 + i % 2)}});
        // Hits i = 10, 21 and so on, so a lot with fewer than 11 weighed carcasses has no
        // occurrence.
        if (i % 11 == 10)
            exec(c,
                 "INSERT INTO KORVA_PEC.REGISTRO_ABATE_OCORRENCIA (ID_REGISTRO_ABATE_OCORRENCIA, ID_REGISTRO_ABATE, "
                 "ID_OCORRENCIA_QUALIDADE) VALUES (:ID, :ID, 1)",
                 {{"ID", carcacaBase + i}});
    }
    // The lot's dead-weight price per arroba for each weight class, with its heads and weights.
    for (int classe : {1, 2})
        exec(c,
             "INSERT INTO KORVA_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, ID_CLASSIFICACAO_PESAGEM, "
             "VALOR_UNITARIO, ID_ESPECIE_GADO, ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO, ID_IDADE, TIPO_PESO, "
             "QUANTIDADE, PESO, DESCONTO_PESO, PESO_LIQUIDO) SELECT :ID, :LOTE, :CLASSE, :VALOR, :ESPECIE, 1, 2, 1, "
             "'M', COUNT(*), SUM(PESO1 + PESO2), ROUND(SUM(PESO1 + PESO2) * 0.02, 2), SUM(PESO1 + PESO2) - "
             "ROUND(SUM(PESO1 + PESO2) * 0.02, 2) FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :LOTE AND "
             "ID_CLASSIFICACAO_PESAGEM = :CLASSE",
             {{"ID", id * 10 + classe},
              {"LOTE", id},
              {"CLASSE", classe},
              {"VALOR", classe == 1 ? 312.5 : 298.0},
              {"ESPECIE", especie}});
    // Weights declared at the farm and weighed at the plant.
    exec(c,
         "UPDATE KORVA_PEC.LOTE_ABATE SET PESO_FAZENDA = :FAZENDA, DESCONTO_QUILOS_LOTE = :DESCONTO, "
         "BALANCAO_LOTE_BRUTO = :BRUTO, BALANCAO_LOTE_LIQUIDO = :LIQUIDO WHERE ID_LOTE_ABATE = :ID",
         {{"ID", id},
          {"FAZENDA", cabecas * pesoBase * 3.8},
          {"DESCONTO", cabecas * 4.0},
          {"BRUTO", cabecas * pesoBase * 3.75},
          {"LIQUIDO", cabecas * pesoBase * 3.7}});
    // The animal slaughtered apart carries the condemned type 3 and quality 2. Its weight is for
    // the whole animal, not a half: a base of 132.5 gives 212.
    if (sanitario)
        exec(c,
             "INSERT INTO KORVA_PEC.ABATE_SANITARIO (ID_ABATE_SANITARIO, ID_LOTE_ABATE, ID_ESPECIE_GADO, "
             "ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, PESO_MEDIO) VALUES (:ID, :ID, :ESPECIE, 3, 2, :PESO)",
             {{"ID", id}, {"ESPECIE", especie}, {"PESO", pesoBase * 1.6}});
}

}  // namespace

// The ids inserted here are written as plain numbers in loteDemo, so a lookup row can't be
// renumbered or dropped without changing the carcass rows as well.
void fillDemoLots(Connection& c) {
    exec(c, "INSERT INTO KORVA_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, DESCRICAO) VALUES (1, 'PESADO')");
    exec(c, "INSERT INTO KORVA_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, DESCRICAO) VALUES (2, 'LEVE')");
    exec(c, "INSERT INTO KORVA_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (1, 'NORMAL')");
    exec(c, "INSERT INTO KORVA_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (2, 'REGULAR')");
    exec(c, "INSERT INTO KORVA_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, SIGLA, DESCRICAO) VALUES (1, 'B', 'BOA')");
    exec(c, "INSERT INTO KORVA_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, SIGLA, DESCRICAO) VALUES (2, 'N', 'NORMAL')");
    exec(c,
         "INSERT INTO KORVA_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, SIGLA, DESCRICAO, CONDENACAO, DESCONTO) "
         "VALUES (3, 'C', 'CONDENADA', 1, 1)");
    exec(c, "INSERT INTO KORVA_PEC.IDADE (ID_IDADE, CODIGO, DESCRICAO) VALUES (1, '2D', 'Dois dentes')");
    exec(c, "INSERT INTO KORVA_PEC.IDADE (ID_IDADE, CODIGO, DESCRICAO) VALUES (2, '4D', 'Quatro dentes')");
    exec(c, "INSERT INTO KORVA_PEC.TIPIFICACAO_CARCACA (ID_TIPIFICACAO_CARCACA, DESCRICAO) VALUES (1, 'Convexa')");
    exec(c,
         "INSERT INTO KORVA_PEC.TIPO_OCORRENCIA_QUALIDADE (ID_TIPO_OCORRENCIA_QUALIDADE, DESCRICAO) VALUES (1, "
         "'Hematoma')");
    exec(c,
         "INSERT INTO KORVA_PEC.OCORRENCIA_QUALIDADE (ID_OCORRENCIA_QUALIDADE, ID_TIPO_OCORRENCIA_QUALIDADE, CODIGO, "
         "DESCONTO_QUILO) VALUES (1, 1, 'H01', 3.5)");
    exec(c, "INSERT INTO KORVA_MAT.CAMARA (ID_CAMARA, CODIGO, DESCRICAO) VALUES (1, 'C01', 'Câmara fria 1')");
    exec(c, "INSERT INTO KORVA_MAT.CAMARA (ID_CAMARA, CODIGO, DESCRICAO) VALUES (2, 'C02', 'Câmara fria 2')");
    // Each address takes the number of its chamber, which gives loteDemo the addresses 1 and 2 it
    // alternates between.
    for (int e : {1, 2})
        exec(c, "INSERT INTO KORVA_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, ID_CAMARA) VALUES (:E, :E)",
             {{"E", e}});
    exec(c,
         "UPDATE KORVA_PEC.PARAMETROS SET AGRUPAR_ITENS_VALOR_UNITARIO = 1, VALOR_FUNDESA_CABECA = 1.6 WHERE "
         "CODIGO_EMPRESA = 1");
    // The received and the calculated orders have their lots weighed.
    const Params ordens[] = {{{"S", "AC"}}, {{"S", "RE"}}};
    // Counts the lots made, not the situations tried. Without an AC order, the RE order becomes
    // lot 1 and gets the settings of lot 1 below.
    int lote = 1;
    for (const auto& p : ordens) {
        // MIN returns a single null when no order is in this situation; that is the case the
        // isNull test below catches.
        const Value ordem =
            c.queryValue("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE SITUACAO = :S", p);
        const Value especie = c.queryValue(
            "SELECT MIN(ID_ESPECIE_GADO) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
            {{"O", ordem}});
        // Heads are summed over all items, but only the lowest species number is taken, so an
        // order with several species would be booked whole under one.
        const Value cabecas =
            c.queryValue("SELECT SUM(QUANTIDADE) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                         {{"O", ordem}});
        // Must come before the toInt calls: without an order the two queries above compared with
        // null and matched no items.
        if (ordem.isNull()) continue;
        // Lot 1 has a base weight of 132.5, carcass ids from 1000 and the animal slaughtered
        // apart; lot 2 has 151.2, ids from 2000 and none. The step of 1000 keeps the ids apart as
        // long as lot 1 has at most 1000 weighed carcasses.
        loteDemo(c, lote, ordem, static_cast<int>(especie.toInt()), static_cast<int>(cabecas.toInt()),
                 lote == 1 ? 132.5 : 151.2, lote * 1000, lote == 1);
        ++lote;
    }
    exec(c, "UPDATE KORVA.CONFIG_KORVA SET LAYOUT_PESAGEM_CARCACA = 'LAYOUT_C'");
}

}  // namespace korva::hostdb
