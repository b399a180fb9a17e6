#pragma once
// The monitoring platform on a loopback server, as the window tests and the
// rule tests use it: order `id` with a main and a receiving property (both
// with a CAR), the integration on for the demo company, and the platform's
// answers (request 987, answered with monitoring 4455).
#include <string>

#include "db/Connection.h"
#include "services/Configuracao.h"
#include "services/tests/ServidorFalso.h"

namespace korva::purchase::teste {

// Where the platform is reached and the order's properties (the main one and the receiving one).
inline void LigaPlataformaMonitoramento(db::Connection& db, qint64 id, const std::string& url, qint64& principal,
                                        qint64& recebimento) {
    korva::services::ConfiguracaoHttp h;
    h.conexaoMs = 2000;
    h.totalMs = 5000;
    h.httpPermitido << "SMGEO";
    korva::services::DefineConfiguracaoHttp(h);
    principal =
        db.queryValue("SELECT ID_PROPRIEDADE_RURAL FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                      {{"O", id}})
            .toInt();
    const db::Value dono = db.queryValue(
        "SELECT ID_ENTIDADE_PROPRIETARIO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"O", id}});
    recebimento = db.queryValue(
                        "SELECT MIN(ID_PROPRIEDADE_RURAL) FROM KORVA_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL "
                        "<> :P",
                        {{"P", principal}})
                      .toInt();
    db.execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_PROPRIEDADE_RURAL_RECEB = :R, NUMERO_MONITORAMENTO_TAC = NULL, "
        "NUMERO_MONIT_TAC_RECEB = NULL WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"R", recebimento}, {"O", id}});
    db.execute(
        "UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET NUMERO_CAR = 'MS-' || ID_PROPRIEDADE_RURAL, "
        "CODIGO_FAZENDA_INTEGRACAO = '4411', ID_INTEGRACAO_VINCULO = '77'");
    if (db.queryValue("SELECT COUNT(*) FROM KORVA_PEC.PECUARISTA WHERE ID_ENTIDADE = :E", {{"E", dono}}).toInt() == 0)
        db.execute("INSERT INTO KORVA_PEC.PECUARISTA (ID_ENTIDADE) VALUES (:E)", {{"E", dono}});
    db.execute("UPDATE KORVA_PEC.PECUARISTA SET ID_INTEGRACAO = '5150' WHERE ID_ENTIDADE = :E", {{"E", dono}});
    db.execute(
        "UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_INTEGRACAO_NICEPLANET = 1, NICEPLANET_ID_API = 5, "
        "NICEPLANET_CODIGO_UNIDADE = 'U7'");
    db.execute(
        "INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, DOMINIO) VALUES (5, "
        "'SMGEO', :U, 'compras', 'segredo', 'frigo')",
        {{"U", url}});
    int r = 50;
    for (const char* nome : {"autenticacao", "solicitacao", "solicitacao_consulta", "monitoramento"})
        db.execute(
            "INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
            "STORED_PROCEDURE) VALUES (:I, 5, :N, :C)",
            {{"I", r++},
             {"N", nome},
             {"C", std::string("/") + (std::string(nome) == "solicitacao_consulta" ? "solicitacao" : nome)}});
}

// The platform's answer: `resposta` to a new request (counted in `pedidos`), then request 987 answered.
inline korva::services::teste::Resposta RespostaPlataforma(const korva::services::teste::Recebida& q,
                                                           const std::string& resposta, int& pedidos) {
    if (q.caminho == "/autenticacao") return {200, R"({"X-Token":"tok"})"};
    if (q.caminho == "/solicitacao") {
        ++pedidos;
        return {200, resposta};
    }
    if (q.caminho == "/solicitacao/987")
        return {200, R"([{"status":"OK","status_solicitacao":"2","data_conclusao":"2026-12-18 09:30:00"}])"};
    if (q.caminho == "/monitoramento/987")
        return {200, R"([{"id":4455,"situacao":1,"biomas":"Cerrado","PDF":"https:\/\/x\/r.pdf"}])"};
    return {404, ""};
}

}  // namespace korva::purchase::teste
