/*
 * Drives tNicePlanetAPI against a local fake HTTP server and checks the requests it sends, the
 * records it returns, the log rows it writes and the messages shown to the user. The fixture seeds
 * the database, and a test then calls configura with a base URL before it builds the client. The
 * canned replies are fixture members, so a test steers the platform by assigning to them before
 * the next call. Where a call has to log in first, the login takes the earlier position among both
 * the received requests and the log rows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <nlohmann/json.hpp>

#include "frame/Excecoes.h"
#include "services/U_NicePlanetAPI.h"
#include "services/tests/ServicosTeste.h"

using namespace korva::services;
using namespace korva::services::teste;
using korva::db::Value;

namespace {

// The fake server issues this token only for this password and demands it on the other paths. The
// login test also searches the log for both values, so they must be distinctive enough not to turn
// up there by chance.
const char* kToken = "tok-9f8e7d6c5b";
const char* kSenha = "Senha-Pasto-42";

// The ids seeded here and those in the canned replies form one set: property 4411, rancher 5150
// and link 77 appear on both sides. Changing one side alone breaks the matching that the listing
// tests rely on.
class NicePlanet : public ServicosTeste {
protected:
    void SetUp() override {
        ServicosTeste::SetUp();
        // Company 1 points at registry row 5, which does not exist until configura inserts it. A
        // test that skips configura therefore runs with a platform that is referenced but not
        // registered.
        sql("insert into korva_pec.parametro_ordem_compra_gado (codigo_empresa, niceplanet_id_api) values (1, 5)");
        sql("insert into korva_ven.entidade (id_entidade, codigo_entidade, nome, cpf_cnpj) values (8, 8, 'Zé', "
            "'123.456.789-01')");
        sql("insert into korva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, numero_car, "
            "codigo_fazenda_integracao, id_integracao_vinculo) values (30, 8, 'Fazenda Sol', 'MS-123', '4411', '77')");
        sql("insert into korva_pec.pecuarista (id_entidade, id_integracao) values (8, '5150')");
        sql("insert into korva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_propriedade_rural, "
            "id_entidade_proprietario) values (900, 1, 30, 8)");
        // The handler runs responde for each request and reads the fixture's members at that
        // moment, so a reply changed in the middle of a test takes effect on the next request.
        servidor.manipulador = [this](const Recebida& r) { return responde(r); };
    }

    // The platform's registry row and its resources, all under one base URL.
    void configura(const std::string& url) {
        sql("insert into korva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio) "
            "values (5, 'SMGEO', :url, 'compras@frigorifico.com', :senha, 'frigo')",
            {{"url", url}, {"senha", kSenha}});
        int id = 50;
        // The ids count up from 50 in the order of this list, so monitoramento, the fourth name,
        // gets 53. The configuration test expects that number, which makes the order of the first
        // four names significant.
        for (const char* r :
             {"autenticacao", "solicitacao", "solicitacao_consulta", "monitoramento", "pecuarista", "pecuarista_novo",
              "pecuarista_editar", "nfe_nova", "pecuarista_files_novo", "propriedade", "vinculos"}) {
            // The path is the resource name behind a slash, except that solicitacao_consulta
            // shares the path of solicitacao. The two are told apart by the request id at the end:
            // creating goes to /solicitacao, reading to /solicitacao/987.
            const std::string caminho =
                std::string("/") + (std::string(r) == "solicitacao_consulta" ? "solicitacao" : r);
            sql("insert into korva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
                "stored_procedure) values (:id, 5, :nome, :caminho)",
                {{"id", id++}, {"nome", r}, {"caminho", caminho}});
        }
    }

    // Plays the platform. The login path is answered before the token check, because a login
    // request has no token yet; a request to another path without the issued token gets 403, so a
    // successful reply also proves that the client carried the token.
    Resposta responde(const Recebida& r) {
        // An empty body is parsed as null, and with exceptions switched off a malformed one
        // becomes a discarded value. Neither is an object, which is why the login branch tests
        // is_object before it calls value; the branches that call value directly need an object
        // body.
        const nlohmann::json corpo = nlohmann::json::parse(r.corpo.empty() ? "null" : r.corpo, nullptr, false);
        if (r.caminho == "/autenticacao") {
            if (corpo.is_object() && corpo.value("senha", "") == kSenha)
                return {200, std::string(R"({"X-Token":")") + kToken + R"(","user":"compras"})"};
            return {401, R"({"message":"Usuário ou senha inválidos"})"};
        }
        if (r.cabecalho("x-token") != kToken) return {403, R"({"message":"token"})"};
        if (r.caminho == "/solicitacao") return {200, solicitacao};
        if (r.caminho == "/solicitacao/987") return {200, estado};
        if (r.caminho == "/monitoramento/987") return {200, monitoramento};
        if (r.caminho == "/pecuarista_novo") return {200, R"({"error":false,"insert_id":321})"};
        if (r.caminho == "/pecuarista_editar") return {200, R"({"error":true,"message":"CPF já cadastrado"})"};
        if (r.caminho == "/nfe_nova") return {200, R"({"error":false,"insert_id":55} lixo)"};
        // The raw literal keeps both backslashes, so JSON decoding still leaves one backslash in
        // front of each slash. The upload test expects a plain URL, which means the client has to
        // remove those as well. The PDF member of the monitoring reply is written the same way.
        if (r.caminho == "/pecuarista_files_novo")
            return {200, R"({"error":false,"dados":[{"insert_id":71,"url":"https:\\/\\/f.example\\/a.pdf"}]})"};
        if (r.caminho == "/pecuarista") return {200, pecuaristas(corpo.value("cpf", ""))};
        // An unknown CAR is answered with the bare word FALSE, which is not valid JSON in
        // capitals. The client has to take it as "nothing found" and not as a broken reply.
        if (r.caminho == "/propriedade")
            return {200, corpo.value("car", "") == "MS-123" ? R"([{"id":"4411","status":"Ativa"}])" : "FALSE"};
        if (r.caminho == "/vinculos/4411") return {200, vinculos};
        return {404, ""};
    }

    // Gives the three shapes of a rancher reply: a list with one entry, the bare word false when
    // the known CPF is switched off by pecuaristaConhecido, and an object with a message for a
    // different CPF.
    std::string pecuaristas(const std::string& cpf) const {
        if (cpf == "123.456.789-01") return pecuaristaConhecido ? R"([{"id":"5150","status":"Ativo"}])" : "false";
        return R"({"message":"CPF inválido"})";
    }
    bool pecuaristaConhecido = true;
    // The first link belongs to another property on purpose. Taking the first entry without
    // comparing would give rancher 1 and link 70 instead of rancher 5150 and link 77.
    std::string vinculos = R"([{"id":"70","propriedade":"9","pecuarista":"1"},)"
                           R"({"id":"77","propriedade":"4411","pecuarista":"5150"}])";

    struct LinhaLog {
        std::string chave, identificador, situacao, envio, retorno, mensagem;
    };
    // Reads the log in the order of its ids, so an index in the result is the position at which a
    // row was written. The values fill LinhaLog by position, so the columns of the select and the
    // fields of the struct must stay in the same order.
    std::vector<LinhaLog> log() {
        std::vector<LinhaLog> r;
        auto c = db->query(
            "select chave, identificador, situacao, json_envio, json_retorno, mensagem_retorno "
            "from korva_mat.integracao_log order by id_integracao_log");
        while (c.next())
            r.push_back({c.value(0).toText(), c.value(1).toText(), c.value(2).toText(), c.value(3).toText(),
                         c.value(4).toText(), c.value(5).toText()});
        return r;
    }

    ServidorFalso servidor;
    std::string solicitacao = R"({"error":false,"status":"Solicitação recebida","status_solicitacao":"0",)"
                              R"("insert_id":987,"data_solicitacao":"2026-12-17 10:11:12"})";
    std::string estado = R"([{"status":"OK","status_solicitacao":"2","parecer":"Sem restrições",)"
                         R"("data_conclusao":"2026-12-18 09:30:00"}])";
    // The members mix numbers, texts and a boolean, for instance 4455, "-20.1" and false. The
    // reading test expects them as text in the record, so numbers and booleans have to be
    // converted without losing digits.
    std::string monitoramento =
        R"([{"id":4455,"situacao":2,"biomas":"Cerrado","latitude":"-20.1","longitude":"-54.2",)"
        R"("coordenadas_alteradas":"N","tipo_monitoramento":"Completo","data_monitoramento":"2026-12-18 08:00:00",)"
        R"("analista":"Ana","anotacoes":"Área embargada próxima","status":"Concluído","latitudeDecimal":-20.1234,)"
        R"("longitudeDecimal":-54.5678,"id_smba":"S1","nao_teve_comercializacao":false,)"
        R"("data_cadastro_partida":"2026-12-01","user_alteracao_partida":"joao","blockChainHash":"abc",)"
        R"("analise_cartografica_complemento":"c","analise_cartografica_parecer":"p",)"
        R"("PDF":"https:\\/\\/x.com\\/r.pdf"}])";
};

TEST_F(NicePlanet, ConfigurationPortAndResourceUrls) {
    configura("https://plataforma.exemplo:8443/api");
    tNicePlanetAPI api(*db);
    EXPECT_EQ(api.FPorta(), "8443/api");
    // The resource is stored in lower case and asked for in capitals, so the lookup has to ignore
    // case. A hit also sets the current service: the URL becomes the base URL plus the stored
    // path, and the resource id becomes 53.
    ASSERT_TRUE(api.BuscaRecurso("MONITORAMENTO"));
    EXPECT_EQ(api.FServicoHost(), "https://plataforma.exemplo:8443/api/monitoramento");
    EXPECT_EQ(api.FServicoIdRecurso(), 53);
    try {
        // An unknown resource raises an error when the platform's row exists. ADD_FAILURE is
        // reached only if nothing was thrown, so a silent return fails the test.
        api.BuscaRecurso("gta_nova");
        ADD_FAILURE();
    } catch (const korva::frame::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Recurso gta_nova não parametrizado na MorvelanAPI! Por farvor verifique");
    }
    // The failed lookup must not leave monitoramento behind as the current service, or a later
    // call could go to the wrong resource.
    EXPECT_EQ(api.FServico(), "");
    // The platform is recognised by its name, so renaming the row has the same effect as having
    // none: the lookup returns false instead of raising.
    sql("update korva_mat.integracao_api set nome = 'OUTRA'");
    tNicePlanetAPI semPlataforma(*db);
    EXPECT_FALSE(semPlataforma.BuscaRecurso("gta_nova"));  // silent without the platform's row
    // The cut comes after the last closing brace, not the first. Stopping at the first one would
    // drop the brace that closes the outer object.
    EXPECT_EQ(tNicePlanetAPI::RecortaJson(R"({"a":{"b":1}} lixo)"), R"({"a":{"b":1}})");
    EXPECT_EQ(tNicePlanetAPI::RecortaJson("nada"), "");
    // Positions count from 1, and the last match wins: in a/b/c the slashes stand at 2 and 4.
    EXPECT_EQ(tNicePlanetAPI::UltimaPosicao("/", "a/b/c"), 4);
}

TEST_F(NicePlanet, LoginRowsMaskThePasswordAndTheToken) {
    configura(servidor.url());
    tNicePlanetAPI api(*db);
    const TAutenticacao ok = api.autenticacao("900", "OC");
    EXPECT_EQ(ok.status, "Autenticado");
    EXPECT_EQ(ok.token, kToken);
    sql("update korva_mat.integracao_api set senha = 'errada'");
    // A second client is built after the update, so that it works with the changed password. The
    // server rejects it with 401, and the platform's message has to reach smessage while the token
    // stays empty.
    tNicePlanetAPI errada(*db);
    const TAutenticacao falha = errada.autenticacao("900", "OC");
    EXPECT_EQ(falha.token, "");
    EXPECT_EQ(falha.smessage, "Usuário ou senha inválidos");

    const auto linhas = log();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].chave, "OC 900");
    EXPECT_EQ(linhas[0].identificador, "OC - 900");
    EXPECT_EQ(linhas[0].situacao, "Executada");
    EXPECT_EQ(linhas[1].situacao, "Falha na Execução");
    EXPECT_EQ(linhas[1].mensagem, "Usuário ou senha inválidos");
    for (const auto& l : linhas) {
        // Both passwords and the token are searched for in the sent text, the reply and the
        // message of both rows. The wrong password counts too, since a rejected login logs its
        // request as well.
        for (const std::string& t : {l.envio, l.retorno, l.mensagem}) {
            EXPECT_EQ(t.find(kSenha), std::string::npos) << t;
            EXPECT_EQ(t.find("errada"), std::string::npos) << t;
            EXPECT_EQ(t.find(kToken), std::string::npos) << t;
        }
    }
    // Masking replaces the value and keeps the member, so the log still shows that a password was
    // sent and a token came back.
    EXPECT_NE(linhas[0].envio.find(R"("senha":"*****")"), std::string::npos) << linhas[0].envio;
    EXPECT_NE(linhas[0].retorno.find(R"("X-Token":"*****")"), std::string::npos) << linhas[0].retorno;
}

TEST_F(NicePlanet, NewRequestSendsTheStoredIdsAndLogsTheNewId) {
    configura(servidor.url());
    tNicePlanetAPI api(*db);
    // The empty request id together with true asks for a new request. The property is passed as
    // its local id 30, and the client turns it into the platform's ids before sending.
    const TMonitoramento m = api.obterMonitoramento("MS-123", "U7", "900", "", true, "1", "urgente", "30");
    EXPECT_EQ(m.idSolicitacao, "987");
    EXPECT_EQ(m.status_solicitacao, "0");
    EXPECT_EQ(m.status_solicitacao_descricao, "Em Aberto");
    EXPECT_EQ(m.status_servico, "Solicitação recebida");
    EXPECT_EQ(m.data_solicitacao, QDateTime(QDate(2026, 12, 17), QTime(10, 11, 12)));
    EXPECT_EQ(ui.lastMessage(), "Operação realizada com sucesso!");

    // Index 0 is the login. The body holds 5150 from the rancher's id_integracao and 4411 from the
    // property's codigo_fazenda_integracao, not the local ids 8 and 30. The comparison is on the
    // exact text, so the order of the members counts as well.
    const Recebida pedido = servidor.recebidas().at(1);
    EXPECT_EQ(pedido.corpo, R"({"pecuarista":"5150","propriedade":"4411","unidade_origem":"U7","prioridade":"1",)"
                            R"("observacoes":"urgente"})");
    const auto linhas = log();
    ASSERT_EQ(linhas.size(), 2u);  // login, then the request
    EXPECT_EQ(linhas[1].chave, "idSolicitacao: 987");
    EXPECT_EQ(linhas[1].identificador, "Ordem Compra Gado - 900");
    EXPECT_EQ(linhas[1].situacao, "Executada");
    EXPECT_EQ(linhas[1].envio, pedido.corpo);
}

TEST_F(NicePlanet, ReadingMapsEveryMemberOfTheMonitoring) {
    configura(servidor.url());
    tNicePlanetAPI api(*db);
    // With the id 987 and false the client reads an existing request. It fetches the state first
    // and the monitoring after it, and merges both into one record: the state's "2" becomes
    // Respondida, while the monitoring's situacao 2 becomes Alerta.
    const TMonitoramento m = api.obterMonitoramento("MS-123", "U7", "900", "987", false, "0", "", "30");
    EXPECT_EQ(m.idSolicitacao, "987");
    EXPECT_EQ(m.status_solicitacao_descricao, "Respondida");
    EXPECT_EQ(m.data_conclusao, QDateTime(QDate(2026, 12, 18), QTime(9, 30)));
    EXPECT_EQ(m.status_monitoramento, "2");
    EXPECT_EQ(m.status_monitoramento_descricao, "Alerta");
    const QStringList campos{m.monitoramento,
                             m.bioma,
                             m.latitude,
                             m.longitude,
                             m.coordenadas_alteradas,
                             m.tipo_monitoramento,
                             m.analista,
                             m.anotacoes,
                             m.status,
                             m.latitudeDecimal,
                             m.longitudeDecimal,
                             m.id_smba,
                             m.nao_teve_comercializacao,
                             m.user_alteracao_partida,
                             m.blockChainHash,
                             m.analise_cartografica_complemento,
                             m.analise_cartografica_parecer,
                             m.pdf};
    EXPECT_EQ(campos, QStringList({"4455", "Cerrado", "-20.1", "-54.2", "N", "Completo", "Ana",
                                   "Área embargada próxima", "Concluído", "-20.1234", "-54.5678", "S1", "false", "joao",
                                   "abc", "c", "p", "https://x.com/r.pdf"}));
    EXPECT_EQ(m.data_monitoramento, QDateTime(QDate(2026, 12, 18), QTime(8, 0)));
    // The reply gives this member as a date without a time, so only the date part is compared.
    EXPECT_EQ(m.data_cadastro_partida.date(), QDate(2026, 12, 1));
    EXPECT_EQ(log().size(), 3u);  // login, request state, final row

    // Insufficient data and no monitoring yet: the platform's opinion is the failure.
    estado = R"([{"status":"OK","status_solicitacao":"3","parecer":"CAR sem geometria"}])";
    monitoramento = "[]";
    const TMonitoramento x = api.obterMonitoramento("MS-123", "U7", "900", "987", false, "0", "", "30");
    EXPECT_EQ(x.smessage, "CAR sem geometria");
    EXPECT_EQ(x.status_monitoramento, "0");
    EXPECT_EQ(x.idSolicitacao, "987");
}

TEST_F(NicePlanet, FailuresEndInTheFailureRecord) {
    ServidorMudo mudo;
    const std::string fechada = "http://127.0.0.1:" + std::to_string(PortaFechada());
    // Each case names the base URL, the CAR and the reply to use. The first stops at the missing
    // CAR, the next two fail on what the platform answers, and the last two on the connection
    // itself.
    struct Caso {
        const char* nome;
        std::string url;
        std::string car;
        std::string solicitacao;
        QString mensagem;  // start of smessage
    } casos[] = {
        {"no CAR", servidor.url(), "", solicitacao, "Monitoramento Propriedade Rural - CAR não Informado"},
        {"refused by the platform", servidor.url(), "MS-123", R"({"error":true,"message":"Propriedade já em análise"})",
         "Propriedade já em análise"},
        {"wrong member type", servidor.url(), "MS-123", R"({"error":false,"status":1,"insert_id":5})",
         "Campo \"status\" inválido"},
        {"refused connection", fechada, "MS-123", solicitacao, "Socket Error # 10061"},
        {"silent platform", mudo.url(), "MS-123", solicitacao, "Tempo esgotado na comunicação com 127.0.0.1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // configura inserts fixed ids, so the rows of the previous case have to go first. The
        // resources are deleted before the platform row they refer to.
        sql("delete from korva_mat.integracao_recurso");
        sql("delete from korva_mat.integracao_api");
        configura(c.url);
        // This overwrites the member that the server answers with. The table copied the original
        // reply before the loop began, so the later cases still get the good one.
        solicitacao = c.solicitacao;
        // Changing a copy of the current settings keeps the other values. The total of 400 ms lets
        // the silent server's case end quickly.
        ConfiguracaoHttp k = configuracaoHttp();
        k.totalMs = 400;
        DefineConfiguracaoHttp(k);
        tNicePlanetAPI api(*db);
        const TMonitoramento m =
            api.obterMonitoramento(QString::fromStdString(c.car), "U7", "900", "", true, "0", "", "30");
        EXPECT_TRUE(m.smessage.startsWith(c.mensagem)) << m.smessage.toStdString();
        // The same text ends up in smessage, in status_servico and in the last message shown. The
        // request id stays empty, so a failed call cannot be taken for a created request.
        EXPECT_EQ(m.status_servico, m.smessage);
        EXPECT_EQ(m.status_solicitacao, "3");
        EXPECT_EQ(m.status_monitoramento, "0");
        EXPECT_EQ(m.idSolicitacao, "");
        EXPECT_EQ(ui.lastMessage(), m.smessage);
    }
}

TEST_F(NicePlanet, RegistrationCallsReadTheirReplies) {
    configura(servidor.url());
    tNicePlanetAPI api(*db);
    QString retorno;
    // retorno is an output: each call replaces it with the reply text, or with a reply made up
    // locally when nothing could be sent.
    const TPecuarista novo = api.inserirPecuarista("8", R"({"nome":"Zé"})", retorno);
    EXPECT_EQ(novo.idPecuarista, "321");
    EXPECT_EQ(retorno, R"({"error":false,"insert_id":321})");
    const TNFe nfe = api.inserirNFe("12", R"({"chave":"1"})", retorno);
    EXPECT_EQ(nfe.idNFe, "55");  // the reply is cut after its last "}"
    const TPecuarista alterado = api.alterarPecuarista("8", R"({"nome":"Zé"})", retorno);
    // The reply has status 200 but its error member is true, so the result follows the body and
    // not the HTTP status: no id, and the platform's message as the status.
    EXPECT_EQ(alterado.idPecuarista, "");
    EXPECT_EQ(alterado.status, "CPF já cadastrado");
    const TPecuarista vazio = api.inserirPecuarista("8", "", retorno);
    EXPECT_EQ(vazio.status, "JSON de Envio está vazio.");
    EXPECT_EQ(retorno, R"({"Erro":"JSON de Envio está vazio."})");

    const auto linhas = log();
    // Counting from the end keeps the test independent of the rows written before. With fewer than
    // two rows the unsigned subtraction wraps to a huge index, and at throws instead of reading
    // out of range.
    const LinhaLog& ultimaAlteracao = linhas.at(linhas.size() - 2);
    EXPECT_EQ(ultimaAlteracao.chave, "PEC 8");
    EXPECT_EQ(ultimaAlteracao.identificador, "Pecuarista - 8");
    EXPECT_EQ(ultimaAlteracao.situacao, "Falha");
}

// The file and every other member of the body travel as parts of one form.
TEST_F(NicePlanet, FileUploadSendsAMultipartFormAndReadsTheStoredFile) {
    configura(servidor.url());
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("car.pdf");
    {
        // The inner block closes the file, which flushes its content to disk before the client
        // opens it by name.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 conteudo");
    }
    tNicePlanetAPI api(*db);
    QString retorno;
    // Each pair starts with a string, so the library builds an object and not an array. The number
    // 5150 has to arrive as the text of a form part, and the member File gives the path of the
    // file to read.
    const nlohmann::json envio{{"pecuarista", 5150}, {"descricao", "CAR da fazenda"}, {"File", arquivo.toStdString()}};
    const TArquivo a = api.inserirArquivoPecuarista("5150", QString::fromStdString(envio.dump()), retorno);
    EXPECT_EQ(a.idArquivo, "71");
    EXPECT_EQ(a.url, "https://f.example/a.pdf");

    const Recebida r = servidor.recebidas().back();
    EXPECT_EQ(r.metodo, "POST");
    EXPECT_EQ(r.cabecalho("x-token"), kToken);
    // The boundary is chosen for each request, so only the start of the header is compared; rfind
    // with position 0 matches at the beginning or not at all.
    EXPECT_EQ(r.cabecalho("content-type").rfind("multipart/form-data; boundary=", 0), 0u)
        << r.cabecalho("content-type");
    ASSERT_EQ(r.formulario.size(), 3u);
    EXPECT_EQ(r.formulario.find("pecuarista")->second.conteudo, "5150");
    EXPECT_EQ(r.formulario.find("descricao")->second.conteudo, "CAR da fazenda");
    const auto& parte = r.formulario.find("file")->second;
    EXPECT_EQ(parte.conteudo, "%PDF-1.4 conteudo");
    EXPECT_EQ(parte.arquivo, "car.pdf");
    EXPECT_EQ(parte.tipo, "application/pdf");

    // A body that is not an object is never sent: the reply is the error reply.
    const std::size_t antes = servidor.recebidas().size();
    // The text is valid JSON, but an array has no members to turn into form parts.
    api.inserirArquivoPecuarista("5150", "[1]", retorno);
    EXPECT_EQ(retorno, R"({"status":"error","message":"JSON de Envio está vazio."})");
    EXPECT_EQ(servidor.recebidas().size(), antes + 1);  // the login only
}

TEST_F(NicePlanet, ListingARancherByCpf) {
    configura(servidor.url());
    tNicePlanetAPI api(*db);
    struct Caso {
        const char* nome;
        QString cpf;
        bool conhecido;
        QString id, status, situacao;
    } casos[] = {
        {"found", "123.456.789-01", true, "5150", "Ativo", "Executada"},
        {"not found", "123.456.789-01", false, "", "Pecuarista não localizado!", "Falha na Execução"},
        {"platform's message", "000", true, "", "Listar Pecuarista - CPF inválido - CPF: 000", "Falha na Execução"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        pecuaristaConhecido = c.conhecido;
        const TPecuarista p = api.listarPecuarista(c.cpf, "900");
        EXPECT_EQ(p.idPecuarista, c.id);
        EXPECT_EQ(p.status, c.status);
        // The last row belongs to the listing itself, whether or not a login was written before
        // it.
        const LinhaLog l = log().back();
        EXPECT_EQ(l.chave, "OC 900");
        EXPECT_EQ(l.identificador, "Ordem Compra Gado - 900");
        EXPECT_EQ(l.situacao, c.situacao.toStdString());
        EXPECT_EQ(servidor.recebidas().back().corpo, R"({"cpf":")" + c.cpf.toStdString() + R"("})");
    }
    const std::size_t linhas = log().size();
    EXPECT_EQ(api.listarPecuarista("", "900").status, "CPF não Informado");
    // An empty CPF is turned down before the login, so not even a login row is added.
    EXPECT_EQ(log().size(), linhas);
}

// The property by its CAR, then its rancher by the owner's CPF, and only
// when the platform knows no such rancher, through the property's links.
TEST_F(NicePlanet, ListingAPropertyFindsItsRancherByCpfOrThroughItsLinks) {
    configura(servidor.url());
    tNicePlanetAPI api(*db);
    const TPropriedade porCpf = api.listarPropriedade("MS-123", "900", "");
    EXPECT_EQ(porCpf.idPropriedade, "4411");
    EXPECT_EQ(porCpf.status, "Ativa");
    EXPECT_EQ(porCpf.pecuarista.idPecuarista, "5150");
    EXPECT_EQ(porCpf.idVinculo, "");
    // This has to run before the second listing, because the received requests pile up over the
    // whole test and that listing does call /vinculos.
    for (const Recebida& r : servidor.recebidas()) EXPECT_NE(r.caminho.rfind("/vinculos", 0), 0u);

    pecuaristaConhecido = false;
    // The token handed in is the one the server issues, so it passes the check there. With the
    // rancher unknown by CPF, the result takes both the rancher and the link id from the matching
    // link.
    const TPropriedade porVinculo = api.listarPropriedade("MS-123", "900", kToken);
    EXPECT_EQ(porVinculo.pecuarista.idPecuarista, "5150");
    EXPECT_EQ(porVinculo.idVinculo, "77");
    const Recebida ultima = servidor.recebidas().back();
    EXPECT_EQ(ultima.metodo, "GET");
    EXPECT_EQ(ultima.caminho, "/vinculos/4411");
    EXPECT_EQ(log().back().situacao, "Executada");

    // An empty reply means no links: the property is still returned, but without a rancher, and
    // the last log row records a failure.
    vinculos = "";
    const TPropriedade semVinculo = api.listarPropriedade("MS-123", "900", kToken);
    EXPECT_EQ(semVinculo.pecuarista.idPecuarista, "");
    EXPECT_EQ(log().back().situacao, "Falha na Execução");

    const TPropriedade desconhecida = api.listarPropriedade("GO-9", "900", kToken);
    EXPECT_EQ(desconhecida.idPropriedade, "");
    EXPECT_EQ(desconhecida.status, "Propriedade não encontrada para o car GO-9! Por forvor verifique");
}

// With no platform registered nothing is sent or logged, and the message
// names what is missing.
TEST_F(NicePlanet, AnUnconfiguredPlatformSaysSoAndLogsNothing) {
    tNicePlanetAPI api(*db);
    const TMonitoramento m = api.obterMonitoramento("MS-123", "U7", "900", "", false, "0", "", "30");
    EXPECT_EQ(m.smessage,
              "Autenticação SMGEO - Plataforma de monitoramento (SMGEO) não configurada no cadastro de integrações.");
    QString retorno;
    EXPECT_TRUE(api.inserirPecuarista("8", R"({"nome":"Zé"})", retorno).status.contains("não configurada"));
    EXPECT_TRUE(api.listarPecuarista("123.456.789-01", "900").status.contains("não configurada"));
    EXPECT_TRUE(log().empty());
    EXPECT_TRUE(servidor.recebidas().empty());
}

// A silent platform no longer holds the window: the wait shows a progress
// whose "Cancelar" ends the call at once.
TEST_F(NicePlanet, TheUserMayGiveUpASilentPlatform) {
    ServidorMudo mudo;
    configura(mudo.url());
    ConfiguracaoHttp k = configuracaoHttp();
    // The limit is far above the 5 seconds allowed below, so a quick end can come only from the
    // cancel button and not from the timeout.
    k.totalMs = 30000;
    DefineConfiguracaoHttp(k);
    QString aviso;
    QTimer procura;
    // The call blocks this function, so the button has to be pressed from a timer, which fires
    // only if the wait keeps processing events. The label is copied before the click, while the
    // dialog is certain to exist.
    QObject::connect(&procura, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) {
                aviso = p->labelText();
                if (auto* b = p->findChild<QPushButton*>(); b && b->text() == "Cancelar") b->click();
            }
    });
    procura.start(50);
    QElapsedTimer relogio;
    relogio.start();
    tNicePlanetAPI api(*db);
    const TMonitoramento m = api.obterMonitoramento("MS-123", "U7", "900", "", false, "0", "", "30");
    EXPECT_LT(relogio.elapsed(), 5000);
    EXPECT_EQ(aviso, "Aguardando a plataforma de monitoramento (SMGEO)...");
    EXPECT_EQ(m.smessage, "Comunicação com 127.0.0.1 cancelada pelo usuário.");
}

}  // namespace
