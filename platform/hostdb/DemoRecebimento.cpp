/*
 * Adds demo data for cattle receiving: two receiving orders, a purchase order tied to one of them,
 * two monitoring requests and the details shown for receipts. It works on purchase orders already
 * stored, choosing the lowest closed and the lowest approved one, and leaves out the steps whose
 * order is not found.
 */
#include "hostdb/DemoRecebimento.h"

#include "db/Connection.h"

namespace korva::hostdb {

void fillReceivingDemo(db::Connection& c) {
    // Receiving orders carry an origin text in place of a rural property, and for that reason have
    // register type 'R'.
    for (const char* procedencia : {"Retiro Santa Luzia - Camapuã/MS", "Sítio Boa Esperança - Bandeirantes/MS"})
        c.execute(
            "INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, TIPO_REGISTRO, CODIGO_EMPRESA, SITUACAO, "
            "PROCEDENCIA, TIPO_PROCEDENCIA) VALUES (KORVA_PEC.SQ_ORDEM_COMPRA_GADO.NEXTVAL, 'R', 1, 'PE', :P, 'T')",
            {{"P", procedencia}});
    // MIN returns a null when no order qualifies; the code below has to cope with that.
    const db::Value fechada = c.queryValue(
        "SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE SITUACAO = 'FE' AND "
        "TIPO_REGISTRO = 'C' AND ID_PROPRIEDADE_RURAL IS NOT NULL");
    // With a null key the condition matches no row, so nothing is linked.
    c.execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_ORDEM_RECEBIMENTO = (SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM "
        "KORVA_PEC.ORDEM_COMPRA_GADO WHERE TIPO_REGISTRO = 'R') WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"O", fechada}});
    // An answered request ("Liberado") on an approved order, one waiting on the closed one.
    const db::Value aprovada = c.queryValue(
        "SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE SITUACAO = 'AP' AND "
        "TIPO_REGISTRO = 'C' AND ID_PROPRIEDADE_RURAL IS NOT NULL");
    // A null monitoramento means the request has not been answered yet.
    struct Pedido {
        db::Value ordem;
        int solicitacao;
        db::Value monitoramento;
    };
    for (const Pedido& p : {Pedido{aprovada, 5101, 88101}, Pedido{fechada, 5102, db::Value()}}) {
        if (p.ordem.isNull()) continue;
        // DECODE treats two nulls as equal, so :M alone picks the state. Null gives situation 1,
        // no conclusion date and the waiting message; 88101 gives situation 2, a conclusion one
        // day ago and the release message.
        c.execute(
            "INSERT INTO KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO (ID_ORDEM_COMPRA_MONITORAMENTO, ID_ORDEM_COMPRA_GADO, "
            "ID_PROPRIEDADE_RURAL, ID_SOLICITACAO, DATA_SOLICITACAO, USUARIO_SOLICITACAO, SITUACAO_SOLICITACAO, "
            "DATA_CONCLUSAO, ID_MONITORAMENTO, SITUACAO_MONITORAMENTO, MENSAGEM) SELECT "
            "KORVA_PEC.SQ_ORDEM_COMPRA_MONITORAMENTO.NEXTVAL, O.ID_ORDEM_COMPRA_GADO, O.ID_PROPRIEDADE_RURAL, :S, "
            "SYSDATE - 2, 'ANA', DECODE(:M, NULL, 1, 2), DECODE(:M, NULL, NULL, SYSDATE - 1), :M, "
            "DECODE(:M, NULL, 0, 1), DECODE(:M, NULL, 'Em análise pela plataforma', 'Propriedade liberada') FROM "
            "KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = :O",
            {{"S", p.solicitacao}, {"M", p.monitoramento}, {"O", p.ordem}});
        // Only an answered request has a number to copy to its order.
        if (!p.monitoramento.isNull())
            c.execute(
                "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET NUMERO_MONITORAMENTO_TAC = :M WHERE "
                "ID_ORDEM_COMPRA_GADO = :O",
                {{"M", p.monitoramento}, {"O", p.ordem}});
    }
    // The monitoring integration is on, so the requests above show on their tab (the number stays optional).
    c.execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_INTEGRACAO_NICEPLANET = 1");
    // What the receipt list shows: issue day, carrier, plate and checker.
    c.execute(
        "UPDATE KORVA_PEC.RECEBIMENTO_GADO SET DATA_EMISSAO = NVL(DATA_RECEBIMENTO, SYSDATE), "
        "SEQUENCIAL_TRANSPORTADORA = (SELECT MIN(SEQUENCIAL_TRANSPORTADORA) FROM KORVA_VEN.TRANSPORTADORA), PLACA = "
        "'QAB-' || ID_RECEBIMENTO_GADO, CONFERENTE = 'JOSÉ CONFERENTE' WHERE DATA_EMISSAO IS NULL");
}

}  // namespace korva::hostdb
