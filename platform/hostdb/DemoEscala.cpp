#include "hostdb/DemoEscala.h"

#include "db/Connection.h"

namespace korva::hostdb {

using db::Connection;
using db::Value;

void fillEscalaDemo(Connection& c, const db::DateTime& hoje) {
    auto exec = [&c](const char* sql, const db::Params& p = {}) { c.execute(sql, p); };
    exec(
        "INSERT INTO KORVA_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (15, 5, "
        "'PECUARISTA')");
    exec(
        "INSERT INTO KORVA_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (16, 6, "
        "'ASSESSOR PECUÁRIO')");
    for (int rancher : {101, 102, 103, 104})
        exec("INSERT INTO KORVA_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (:E, 15)",
             {{"E", rancher}});
    exec("INSERT INTO KORVA_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (201, 16)");

    const char* currais[][2] = {{"C01", "Curral coberto"}, {"C02", nullptr}, {"C03", "Bebedouro em reparo"}};
    int id = 1;
    for (const auto& [codigo, obs] : currais)
        exec("INSERT INTO KORVA_PEC.CURRAL (ID_CURRAL, CODIGO, OBSERVACAO) VALUES (:ID, :C, :O)",
             {{"ID", id++}, {"C", codigo}, {"O", obs ? Value(obs) : Value()}});

    // The weighed lots are in the schedule of their day; their pens get names.
    exec("UPDATE KORVA_PEC.LOTE_ABATE SET DATA = TRUNC(DATA_ABATE), RASTREADO = 0 WHERE DATA IS NULL");
    exec("UPDATE KORVA_PEC.LOTE_ABATE_CURRAL SET ID_CURRAL = 1 WHERE ID_CURRAL IS NULL");

    // The approved order five days ahead on line 1 has two lots, the closed
    // one of today and the pending one of the day after tomorrow one each.
    struct Lote {
        int id, dias, sequencia, curral;
        const char* situacao;
    };
    const Lote lotes[] = {{4001, 5, 1, 2, "AP"}, {4002, 5, 2, 0, "AP"}, {4003, 0, 1, 0, "FE"}, {4004, 5, 3, 0, "PE"}};
    for (const auto& l : lotes) {
        const Value data = hoje.addDays(l.dias);
        // The fourth lot is the next pending order's, put on the same day to show three in a row.
        const Value ordem = c.queryValue(
            "SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_LINHA_PRODUCAO = 1 AND "
            "SITUACAO = :S AND (:S = 'PE' OR TRUNC(DATA_ABATE) = TRUNC(:D))",
            {{"S", l.situacao}, {"D", data}});
        if (ordem.isNull()) continue;
        exec(
            "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, ID_LINHA_PRODUCAO, NUMERO_LOTE, "
            "SEQUENCIA, DATA, DATA_ABATE, RASTREADO, SITUACAO) VALUES (:ID, :O, 1, :N, :S, TRUNC(:D), TRUNC(:D), 0, "
            "'A')",
            {{"ID", l.id}, {"O", ordem}, {"N", l.id - 4000 + 100}, {"S", l.sequencia}, {"D", data}});
        if (l.curral)
            exec(
                "INSERT INTO KORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_CURRAL) VALUES "
                "(:ID, :ID, :C)",
                {{"ID", l.id}, {"C", l.curral}});
    }
}

}  // namespace korva::hostdb
