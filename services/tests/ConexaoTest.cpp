/*
 * Sends JSON requests through TConexao to fake servers and checks what the caller gets together
 * with the integration log left behind. A test first registers an API and a resource in the
 * database, then calls RequestJson through a helper that turns a raised error into text, so
 * results and errors can be compared alike. The log rows are then read in order of their id. They
 * show whether an attempt concluded or is pending, and a later attempt with the same key resolves
 * the pending one. The clock of the test interface supplies the times that the pointer assertions
 * rely on.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <array>

#include "db/Connection.h"
#include "frame/Excecoes.h"
#include "services/Webhooks.API.Conn.h"
#include "services/tests/ServicosTeste.h"

using namespace korva::services;
using namespace korva::services::teste;
using korva::db::Value;

namespace {

// Serves twice: as the text of the raised error and as the message stored in the log row.
const QString kForaDoPadrao = QStringLiteral(
    "Atenção Json fora do padrão esperado pelo Morvelan ERP! Campos esperados: status e message, por favor "
    "verifique!");

// One log row reduced to what the outcome table compares; pendente is 1 while the row still waits
// to be resolved.
struct Linha {
    std::string situacao;
    int pendente;
};

// The helpers keep the outcome table short: one gives a call's result as a string, the other the
// whole log as a list.
class Conexao : public ServicosTeste {
protected:
    // Runs RequestJson; the result, or "raised: <message>".
    QString chama(TConexao& c, const QString& operacao, const QString& chave, const QString& retorno = "N",
                  const QString& metodoLog = "I") {
        // The status goes into an output argument and is dropped; the tests judge a call by its
        // result and its log rows.
        long status = -1;
        try {
            return c.RequestJson("MorvelanWebhooks", operacao, "webhook/ordem", chave, Json{{"id", 7}}, status,
                                 metodoLog, retorno);
        } catch (const korva::frame::Erro& e) {
            return "raised: " + e.mensagem();
        }
    }

    std::vector<Linha> linhas() {
        std::vector<Linha> r;
        auto c =
            db->query("select situacao, resolve_integracao from korva_mat.integracao_log order by id_integracao_log");
        while (c.next()) r.push_back({c.value(0).toText(), static_cast<int>(c.value(1).toInt())});
        return r;
    }
};

// One row per kind of outcome. Some failures raise, while others hand the reply's text back as the
// result, so a caller can't rely on an exception alone. When the API itself refuses, the log gets
// two rows: the exchange is first written as concluded, then the refusal as pending.
TEST_F(Conexao, OutcomeClassesGiveTheResultAndTheLogRows) {
    ServidorFalso servidor;
    ServidorMudo mudo;
    const std::string fechada = "http://127.0.0.1:" + std::to_string(PortaFechada());
    // Compared as text, so the order of the keys matters. This object stands in for the blank body
    // of a 403.
    const std::string erro403 =
        Json{{"errorCode", "404"}, {"status", "Erro"}, {"message", "403 : Permissão negada"}}.dump();
    struct Caso {
        const char* nome;
        // An empty address means the fake server, which then gives the reply in the next field.
        // The cases with an address of their own ignore that field.
        std::string url;
        Resposta resposta;
        QString retorno;  // AJsonRetorno
        QString esperado;
        std::vector<Linha> log;
        QString mensagemUltima;  // mensagem_retorno of the last row; "*" skips
    } casos[] = {
        {"ok", "", {200, R"({"status":"OK","message":"recebido"})"}, "N", "OK", {{"Integração Concluida", 0}}, "*"},
        {"reply text kept",
         "",
         {200, R"({"status":"OK","message":"x"})"},
         "S",
         R"({"status":"OK","message":"x"})",
         {{"Integração Concluida", 0}},
         "*"},
        {"refused by the api, mensagem renamed once",
         "",
         {200, R"({"status":"ERRO","mensagem":"Pedido duplicado","d":{"mensagem":"y"}})"},
         "N",
         "raised: Pedido duplicado",
         {{"Integração Concluida", 0}, {"Integração Pendente (Cliente)", 1}},
         "*"},
        {"outside the pattern",
         "",
         {200, R"({"ok":1})"},
         "N",
         "raised: " + kForaDoPadrao,
         {{"Integração Pendente (Cliente)", 1}},
         kForaDoPadrao},
        {"words only, not an object",
         "",
         {200, "status e message"},
         "N",
         "raised: Retorno da integração não é um objeto JSON válido: status e message",
         {{"Integração Concluida", 0}, {"Integração Pendente (Cliente)", 1}},
         "*"},
        {"403 blank",
         "",
         {403, " "},
         "N",
         QString::fromStdString(erro403),
         {{"Integração Pendente (Cliente)", 1}},
         "*"},
        {"server error",
         "",
         {503, R"({"erro":"fora"})"},
         "N",
         R"({"erro":"fora"})",
         {{"Integração Pendente (Servidor)", 1}},
         R"({"erro":"fora"})"},
        {"unknown status", "", {422, "x"}, "N", "x", {{"ERRO DESCONHECIDO", 1}}, "x"},
        {"refused connection",
         fechada,
         {},
         "N",
         "raised: Socket Error # 10061",
         {{"Conexão Recusada (Servidor não está online)", 1}},
         "*"},
        {"time-out",
         mudo.url(),
         {},
         "N",
         "raised: Tempo esgotado na comunicação com 127.0.0.1",
         {{"Integração Pendente (Cliente)", 1}},
         "*"},
    };
    // Gives each case its own integration key.
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The expected list describes the whole log, so rows left by the case before would break
        // the comparison.
        sql("delete from korva_mat.integracao_log");
        sql("delete from korva_mat.integracao_recurso");
        sql("delete from korva_mat.integracao_api");
        // The fake server's address is registered with a trailing "/" on purpose; the paths
        // checked at the end of the test show that it doesn't lead to "//webhook/ordem".
        registra("MorvelanWebhooks", c.url.empty() ? servidor.url() + "/" : c.url, "OrdemCompraAnimais",
                 "webhook/ordem");
        if (c.url.empty()) servidor.responde(c.resposta);
        if (std::string(c.nome) == "time-out") {
            // Keeps the wait on the silent server to 300 ms. The limit isn't put back within the
            // test, so a case added after this one would run with it too.
            ConfiguracaoHttp k = configuracaoHttp();
            k.totalMs = 300;
            DefineConfiguracaoHttp(k);
        }
        TConexao conexao;
        const QString r = chama(conexao, "I", QString::number(++n), c.retorno);
        // Socket and time-out messages have a tail that isn't fixed here, so their beginning is
        // enough.
        if (c.esperado.startsWith("raised: Socket") || c.esperado.startsWith("raised: Tempo"))
            EXPECT_TRUE(r.startsWith(c.esperado)) << r.toStdString();
        else
            EXPECT_EQ(r, c.esperado);
        const auto log = linhas();
        ASSERT_EQ(log.size(), c.log.size());
        for (size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].situacao, c.log[i].situacao);
            EXPECT_EQ(log[i].pendente, c.log[i].pendente);
        }
        // Descending order puts the latest row first, and that is the value um() returns.
        if (c.mensagemUltima != "*") {
            EXPECT_EQ(
                um("select mensagem_retorno from korva_mat.integracao_log order by id_integracao_log desc").toQString(),
                c.mensagemUltima);
        }
    }
    // Each request went to one path under the base URL, whose "/" was cut.
    for (const Recebida& r : servidor.recebidas()) EXPECT_EQ(r.caminho, "/webhook/ordem");
}

// An update is sent as PUT with the JSON unchanged, and the same text is stored in the log as what
// was sent.
TEST_F(Conexao, RequestCarriesTheFixedHeadersTrimmedCredentialsAndTheBody) {
    ServidorFalso servidor;
    servidor.responde({200, R"({"status":"OK","message":""})"});
    registra("MorvelanWebhooks", servidor.url(), "OrdemCompraAnimais", "webhook/ordem");
    TConexao conexao;
    EXPECT_EQ(chama(conexao, "U", "5"), "OK");
    const Recebida r = servidor.recebidas().at(0);
    EXPECT_EQ(r.metodo, "PUT");
    EXPECT_EQ(r.corpo, R"({"id":7})");
    EXPECT_EQ(r.cabecalho("authorization"), "Basic " + QByteArray("ana:s3").toBase64().toStdString());
    EXPECT_EQ(r.cabecalho("content-type"), "application/json");
    EXPECT_EQ(r.cabecalho("content-encoding"), "UTF-8");
    EXPECT_EQ(r.cabecalho("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(r.cabecalho("accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    // The call is an update, yet the log says INCLUSÃO: the label follows the separate log method
    // argument, which the helper leaves at "I", and not the operation.
    EXPECT_EQ(um("select identificador from korva_mat.integracao_log"), Value("INCLUSÃO"));
    EXPECT_EQ(um("select json_envio from korva_mat.integracao_log"), Value(R"({"id":7})"));
}

// Three calls with key 42, one minute apart: two fail and the third succeeds. Each new row
// resolves the one before, so the links run from row 0 to 1 to 2, and the last row, having no
// successor, links to nothing.
TEST_F(Conexao, FailFailOkChainsThePendingRowsAndKeepsTheFirstPointer) {
    ServidorFalso servidor;
    const int recurso = registra("MorvelanWebhooks", servidor.url(), "OrdemCompraAnimais", "webhook/ordem");
    TConexao conexao;
    const QDateTime t1(QDate(2026, 12, 1), QTime(8, 0, 0));
    const struct {
        Resposta resposta;
        QDateTime quando;
    } chamadas[] = {
        {{500, "a"}, t1}, {{500, "b"}, t1.addSecs(60)}, {{200, R"({"status":"OK","message":""})"}, t1.addSecs(120)}};
    for (const auto& c : chamadas) {
        servidor.responde(c.resposta);
        // Set before the call, because the pointer takes its time from this clock.
        ui.clock = c.quando;
        chama(conexao, "I", "42");
    }
    auto c = db->query(
        "select id_integracao_log, id_resolve_integracao, resolve_integracao from korva_mat.integracao_log "
        "order by id_integracao_log");
    std::vector<std::array<Value, 3>> rows;
    while (c.next()) rows.push_back({c.value(0), c.value(1), c.value(2)});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][1], rows[1][0]);
    EXPECT_EQ(rows[1][1], rows[2][0]);
    EXPECT_TRUE(rows[2][1].isNull());
    // Resolved rows lose their pending flag, and the successful last row never had it, so all
    // three are 0.
    for (const auto& r : rows) EXPECT_EQ(r[2], Value(0));
    const auto ponteiro = [&] {
        return um("select ponteiro_integracao from korva_mat.integracao_recurso where id_integracao_recurso = :r",
                  {{"r", recurso}});
    };
    // Set by the first failure; the two later calls each resolved a pending row.
    EXPECT_EQ(ponteiro(), Value(korva::db::DateTime::fromQDateTime(t1)));

    // Key 43 has no pending row to resolve, so this counts as a first failure and moves the
    // pointer from t1 to ten minutes later.
    servidor.responde({500, "c"});
    ui.clock = t1.addSecs(600);
    chama(conexao, "I", "43");
    EXPECT_EQ(ponteiro(), Value(korva::db::DateTime::fromQDateTime(t1.addSecs(600))));
    EXPECT_EQ(um("select ultima_mensagem from korva_mat.integracao_recurso"), Value("Integração com pendências"));
}

// The log must outlast whatever the caller does with its own transaction. The second connection
// sees the row while that transaction is still open, and the rollback at the end takes back the
// caller's change but not the log.
TEST_F(Conexao, LogRowIsCommittedAtOnceWhileTheMainConnectionHoldsAWriteTransaction) {
    ServidorFalso servidor;
    servidor.responde({200, R"({"status":"OK","message":""})"});
    registra("MorvelanWebhooks", servidor.url(), "OrdemCompraAnimais", "webhook/ordem");
    auto outra = korva::db::Connection::openAsOwner(path);  // reads only committed rows
    db->startTransaction();
    sql("update korva_mat.integracao_api set dominio = 'x'");  // the main file is now write-locked
    TConexao conexao;
    EXPECT_EQ(chama(conexao, "I", "1"), "OK");
    EXPECT_EQ(outra->queryValue("select count(*) from korva_mat.integracao_log"), Value(1));
    db->rollback();
    EXPECT_EQ(um("select count(*) from korva_mat.integracao_log"), Value(1));
    // Read after the rollback: the resource's last message was saved apart from the caller's
    // transaction too.
    EXPECT_EQ(um("select ultima_mensagem from korva_mat.integracao_recurso"), Value("Integração OK"));
    EXPECT_TRUE(um("select dominio from korva_mat.integracao_api").isNull());
}

// Goes through the incomplete set-ups in turn. Without a URL the caller gets an error object
// instead of an exception, and nothing is logged.
TEST_F(Conexao, UnconfiguredApiMissingResourceAndQueryKind) {
    ServidorFalso servidor;
    TConexao conexao;
    const std::string semUrl =
        Json{{"errorCode", "404"}, {"status", "Erro"}, {"message", "URL API não informado."}}.dump();
    EXPECT_EQ(chama(conexao, "I", "1"), QString::fromStdString(semUrl));  // no API row
    registra("MorvelanWebhooks", "", "OrdemCompraAnimais", "webhook/ordem");
    EXPECT_EQ(chama(conexao, "I", "1"), QString::fromStdString(semUrl));  // row without URL
    EXPECT_EQ(um("select count(*) from korva_mat.integracao_log"), Value(0));

    sql("update korva_mat.integracao_api set url = :u", {{"u", servidor.url()}});
    // As no request is made there is no reply text, which fails the check for the expected fields;
    // the attempt is still logged, as a pending query.
    EXPECT_EQ(chama(conexao, "G", "1", "N", "G"), "raised: " + kForaDoPadrao);  // nothing is sent
    EXPECT_TRUE(servidor.recebidas().empty());
    EXPECT_EQ(um("select identificador || '/' || situacao from korva_mat.integracao_log"),
              Value("CONSULTA/Integração Pendente (Cliente)"));

    sql("delete from korva_mat.integracao_recurso");
    servidor.responde({200, R"({"status":"OK","message":""})"});
    EXPECT_EQ(chama(conexao, "I", "1"), "OK");  // sent, but there is no resource row to log under
    EXPECT_EQ(servidor.recebidas().size(), 1u);
    // Still the row of the query above; the call just made added none.
    EXPECT_EQ(um("select count(*) from korva_mat.integracao_log"), Value(1));
}

TEST_F(Conexao, RegistryLookUpsOperationsAndJsonHelpers) {
    // The second API has an empty URL, which makes its resource count as disabled in the look-ups
    // below.
    registra("MorvelanWebhooks", "https://h", "OrdemCompraAnimais", "api/OC");
    registra("Outra", "", "Desligado", "api/off");
    TConexao c;
    // Part of the API's name is enough, and case is ignored for both names.
    EXPECT_TRUE(c.RecursoHabilitado("webhooks", "ordemcompraanimais"));
    EXPECT_FALSE(c.RecursoHabilitado("Outra", "Desligado"));
    EXPECT_EQ(c.RetornaNomeServico("Morvelan", "ORDEMCOMPRAANIMAIS"), "api/OC");
    // When the look-up finds nothing usable the argument comes back unchanged, so callers get a
    // usable name in either case. The same holds for the reverse look-up by path.
    EXPECT_EQ(c.RetornaNomeServico("Outra", "Desligado"), "Desligado");
    EXPECT_EQ(c.RetornaNomeRecurso("Morvelan", "API/oc"), "OrdemCompraAnimais");
    EXPECT_EQ(c.RetornaNomeRecurso("Outra", "api/off"), "api/off");

    const struct {
        const char* op;
        int tipo;
        const char* operacao;
        const char* identificador;
    } ops[] = {{"I", 0, "insert", "INCLUSÃO"}, {"Update", 1, "update", "ALTERAÇÃO"}, {"G", 2, "update", "CONSULTA"},
               {"D", 3, "delete", "EXCLUSÃO"}, {"x", 4, "update", "PATCH"},          {"", 4, "update", "PATCH"}};
    for (const auto& o : ops) {
        EXPECT_EQ(TConexao::RetornaTipoOperacao(o.op), o.tipo) << o.op;
        EXPECT_EQ(TConexao::RetornaOperacao(o.op), o.operacao) << o.op;
        EXPECT_EQ(TConexao::Identificador(o.tipo), QString::fromUtf8(o.identificador)) << o.op;
    }
    // The key "0012" becomes the number 12, so its leading zeros are lost.
    EXPECT_EQ(TConexao::RetornaHeadJson("OrdemCompraAnimais", "insert", "0012").dump(),
              R"({"documento":"OrdemCompraAnimais","operacao":"insert","id_integracao":12})");
    // Quotes, a line break and a backslash would break JSON put together by hand; parsing the text
    // and comparing again shows that they are escaped.
    const QString texto = "diz \"não\"\n\\fim";
    const Json erro = Json::parse(TConexao::RetornaJsonErro(texto).dump());
    EXPECT_EQ(erro.dump(), Json({{"errorCode", "404"}, {"status", "Erro"}, {"message", texto.toStdString()}}).dump());
    // The name is accepted with blanks around it and in mixed case. The first value is 1, as this
    // test has logged nothing.
    EXPECT_EQ(c.ProximoSequencialIntegracao(" KORVA_MAT.sq_integracao_log "), 1);
    try {
        c.ProximoSequencialIntegracao("KORVA_MAT.nao_ha");
        ADD_FAILURE();
    } catch (const korva::frame::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Sequence KORVA_MAT.nao_ha não existe!");
    }
}

}  // namespace
