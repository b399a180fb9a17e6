/*
 * Plays the steps between an approved order and its settlement directly in SQL: a lot on the day's
 * schedule, then a settlement with its lots, values and payment terms. The settlement is built in
 * stages, each reading columns the stage before has stored, so its statements must keep their
 * order. The demo fill at the end finds calculated orders without a settlement, closes and
 * releases their lots through the database package, and settles them with the same function.
 * Nothing here commits; that is left to the caller.
 */
#include "hostdb/DemoCaminho.h"

#include <utility>
#include <vector>

#include "db/Connection.h"

namespace korva::hostdb {

using db::Connection;
using db::Value;

// The key is drawn before the insert so that it can be returned, and it also serves as
// NUMERO_LOTE. SEQUENCIA is the count of lots on the same line and day plus one: with two lots
// there already, the new one is third. The order must exist, since the row is selected from it.
Value AgendaLoteDemo(Connection& c, const Value& ordem, const db::DateTime& dia) {
    const Value lote = c.queryValue("SELECT KORVA_PEC.SQ_LOTE_ABATE.NEXTVAL FROM DUAL");
    c.execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, ID_LINHA_PRODUCAO, NUMERO_LOTE, "
        "SEQUENCIA, DATA, DATA_ABATE, RASTREADO, HABILITADO_UE, SITUACAO) SELECT :L, O.ID_ORDEM_COMPRA_GADO, "
        "O.ID_LINHA_PRODUCAO, :L, (SELECT COUNT(*) + 1 FROM KORVA_PEC.LOTE_ABATE X WHERE X.ID_LINHA_PRODUCAO = "
        "O.ID_LINHA_PRODUCAO AND X.DATA = TRUNC(:D)), TRUNC(:D), TRUNC(:D), 0, 0, 'A' FROM "
        "KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = :O",
        {{"L", lote}, {"O", ordem}, {"D", dia}});
    return lote;
}

Value AcertoDemo(Connection& c, const Value& ordem) {
    const db::Params o{{"O", ordem}};
    // Used both for the count and for the insert into ACERTO_LOTE, so the test and the settlement
    // pick lots by the same rule.
    const char* liberados =
        "SELECT ID_LOTE_ABATE FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O AND DATA_LIBERACAO_FAT IS "
        "NOT NULL AND NVL(SITUACAO, 'A') = 'A'";
    if (c.queryValue(std::string("SELECT COUNT(*) FROM (") + liberados + ")", o).toInt() == 0) return {};
    const Value acerto = c.queryValue("SELECT KORVA_PEC.SQ_ACERTO.NEXTVAL FROM DUAL");
    const db::Params a{{"A", acerto}, {"O", ordem}};
    c.execute(
        "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA, SITUACAO_ACERTO, "
        "USUARIO, CANCELADO, ENCERRADO, ICMS_ORIGEM, ALIQUOTA_FUNRURAL, VALOR_DESPESAS, VALOR_FUNDESA_CABECA, "
        "ALIQUOTA_FUNDEPEC, ALIQUOTA_FUNDEINFRA, ACERTO_PESSOA_JURIDICA, CIDADE_ICMS, ESPECIE_ICMS, SERIE_ICMS, "
        "DOCUMENTO_ICMS) SELECT :A, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, TRUNC(SYSDATE), 'C', USER, 0, 1, 0, 1.5, "
        "0, 1.35, 0.2, 0.1, 0, 'CAMPO GRANDE', 'NFP', '1', 'Nota fiscal de produtor do lote' FROM "
        "KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
        a);
    c.execute(std::string("INSERT INTO KORVA_PEC.ACERTO_LOTE (ID_ACERTO, ID_LOTE_ABATE) SELECT :A, ID_LOTE_ABATE "
                          "FROM (") +
                  liberados + ")",
              a);
    // Needs the ACERTO_LOTE rows just inserted. Weight is divided by 15 to get arrobas: a weight
    // of 300 at 310 per arroba gives 20 * 310 = 6200.00.
    c.execute(
        "UPDATE KORVA_PEC.ACERTO A SET DATA_ICMS = DATA, VALOR_BRUTO = (SELECT ROUND(SUM(P.PESO_LIQUIDO / 15 * "
        "P.VALOR_UNITARIO), 2) FROM KORVA_PEC.ACERTO_LOTE AL JOIN KORVA_PEC.LOTE_ABATE_PRECO P ON P.ID_LOTE_ABATE "
        "= AL.ID_LOTE_ABATE WHERE AL.ID_ACERTO = A.ID_ACERTO), VALOR_ADIANTAMENTO = (SELECT NVL(SUM(D.VALOR), 0) "
        "FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO D WHERE D.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO AND "
        "D.DEDUZ_ACERTO_FINAL = 1) WHERE ID_ACERTO = :A",
        a);
    // A statement of its own, because an UPDATE reads the old column values and would not see the
    // VALOR_BRUTO set alongside it. From 6200.00, funrural is 93.00 and the net value 6107.00
    // before advances.
    c.execute(
        "UPDATE KORVA_PEC.ACERTO SET VALOR_FUNRURAL = ROUND(VALOR_BRUTO * 1.5 / 100, 2), VALOR_LIQUIDO = "
        "VALOR_BRUTO - ROUND(VALOR_BRUTO * 1.5 / 100, 2) - VALOR_ADIANTAMENTO WHERE ID_ACERTO = :A",
        a);
    const struct {
        int forma, dias, porcento;
        const char* empenho;
    } formas[] = {{1, 0, 60, "4101"}, {2, 30, 40, "4102"}};
    // A net value of 6107.00 splits into 3664.20 due on the settlement date and 2442.80 thirty
    // days later.
    for (const auto& f : formas)
        c.execute(
            "INSERT INTO KORVA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
            "CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, DATA, PERCENTAGEM, VALOR, CODIGO_EMPENHO, "
            "SITUACAO_PAGAMENTO) SELECT KORVA_PEC.SQ_ACERTO_FORMA_PAGAMENTO.NEXTVAL, ID_ACERTO, :F, 1, DATA + :N, "
            ":P, ROUND(VALOR_LIQUIDO * :P / 100, 2), :E, 'C' FROM KORVA_PEC.ACERTO WHERE ID_ACERTO = :A",
            {{"A", acerto}, {"F", f.forma}, {"N", f.dias}, {"P", f.porcento}, {"E", f.empenho}});
    c.execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'AC' WHERE ID_ORDEM_COMPRA_GADO = :O", o);
    return acerto;
}

void fillDemoCaminho(Connection& c, const db::DateTime& /*hoje*/) {
    // Every rancher gets the personal e-mail that the settlement statement is sent to.
    c.execute(
        "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO, E_MAIL) SELECT P.ID_ENTIDADE, "
        "P.ID_ENTIDADE, 'PE', 'pecuarista' || P.ID_ENTIDADE || '@exemplo.com.br' FROM KORVA_PEC.PECUARISTA P WHERE "
        "NOT EXISTS (SELECT 1 FROM KORVA_VEN.ENTIDADE_EMAIL E WHERE E.ID_ENTIDADE = P.ID_ENTIDADE)");
    // A calculated order with a weighed lot but no settlement gets its lot closed,
    // released and settled, as the road's order does, so its "Acerto" opens.
    std::vector<Value> ordens;
    // The keys are collected and the cursor closed before the loop, which changes the very tables
    // this query tests.
    auto q = c.query(
        "SELECT O.ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.SITUACAO = 'AC' AND NOT EXISTS "
        "(SELECT 1 FROM KORVA_PEC.ACERTO A WHERE A.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) AND EXISTS (SELECT 1 "
        "FROM KORVA_PEC.LOTE_ABATE L JOIN KORVA_PEC.LOTE_ABATE_PRECO P ON P.ID_LOTE_ABATE = L.ID_LOTE_ABATE WHERE "
        "L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) ORDER BY O.ID_ORDEM_COMPRA_GADO");
    while (q.next()) ordens.push_back(q.value(0));
    q.close();
    for (const Value& ordem : ordens) {
        std::vector<std::pair<Value, bool>> lotes;
        auto l = c.query(
            "SELECT ID_LOTE_ABATE, CASE WHEN DATA_ENCERRAMENTO IS NULL THEN 1 ELSE 0 END FROM KORVA_PEC.LOTE_ABATE "
            "WHERE ID_ORDEM_COMPRA_GADO = :O AND DATA_LIBERACAO_FAT IS NULL AND NVL(SITUACAO, 'A') = 'A'",
            {{"O", ordem}});
        while (l.next()) lotes.emplace_back(l.value(0), l.value(1).toInt() == 1);
        l.close();
        // Weighing is closed before release, and only for lots still open; a lot closed earlier
        // goes straight to release.
        for (const auto& [lote, aberto] : lotes) {
            if (aberto) c.execute("BEGIN korva_pec.pkg_lote_abate.encerrar_pesagem(:L, 1); END;", {{"L", lote}});
            c.execute("BEGIN korva_pec.pkg_lote_abate.liberar_faturamento(:L); END;", {{"L", lote}});
        }
        // With the producer invoice the other demo settlements have.
        const Value acerto = AcertoDemo(c, ordem);
        // Null means no lot was released, so there is no invoice to write. Otherwise settlement 7
        // would get invoice key 9007 and number 4507.
        if (!acerto.isNull())
            c.execute(
                "INSERT INTO KORVA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
                "ID_PROPRIEDADE_RURAL, ID_ENTIDADE, NUMERO_NOTA, VALOR_TOTAL) SELECT 9000 + A.ID_ACERTO, "
                "A.ID_ORDEM_COMPRA_GADO, O.ID_PROPRIEDADE_RURAL, O.ID_ENTIDADE_PROPRIETARIO, TO_CHAR(4500 + "
                "A.ID_ACERTO), ROUND(A.VALOR_BRUTO * 0.98, 2) FROM KORVA_PEC.ACERTO A JOIN KORVA_PEC.ORDEM_COMPRA_GADO "
                "O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO WHERE A.ID_ACERTO = :A",
                {{"A", acerto}});
    }
}

}  // namespace korva::hostdb
