/*
 * Exercises the HTTP client over real sockets against servers that answer, stay silent or can't be
 * connected to. The fixture holds a settings object that tests change and must pass to
 * DefineConfiguracaoHttp again before the change counts; the settings in force are restored
 * afterwards. Requests start from one common template, and each test alters just the part it is
 * about. Any HTTP status comes back as a reply, while failures to get one arrive as an ErroHttp
 * with a class and a message.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "services/ClienteHttp.h"
#include "services/Configuracao.h"
#include "services/tests/ServidorFalso.h"

using namespace korva::services;
using namespace korva::services::teste;

namespace {

class ClienteHttp : public ::testing::Test {
protected:
    // The limits are long enough for a local server to answer and still end a hung test after 5 s.
    // Trust is set to the test CA, without which the TLS server would be rejected.
    void SetUp() override {
        cfg.conexaoMs = 2000;
        cfg.totalMs = 5000;
        cfg.arquivoCA = QString::fromStdString(CertificadosTeste::obtem().ca);
        DefineConfiguracaoHttp(cfg);
    }
    void TearDown() override { RestauraConfiguracaoHttp(); }

    // Carries no credential, so it may go over plain http as it stands. The tests add a user, a
    // flag or user info in the address when they need a secret.
    static RequisicaoHttp requisicao(const std::string& url) {
        RequisicaoHttp r;
        r.metodo = "POST";
        r.url = QString::fromStdString(url) + "/api/recurso?x=1";
        r.corpo = "{\"a\":1}";
        r.enviaCorpo = true;
        r.cabecalhos = {{"Content-Type", "application/json"}};
        return r;
    }

    ConfiguracaoHttp cfg;
};

TEST_F(ClienteHttp, HttpsWithTheTestCaCarriesVerbBodyHeadersAndBasicAuthOnTheFirstRequest) {
    ServidorFalso servidor(true);
    servidor.responde({201, "{\"ok\":true}"});
    RequisicaoHttp r = requisicao(servidor.url());
    r.usuario = "ana";
    // The colon is deliberate: Basic authentication splits at the first one, so a password may
    // contain others and must arrive whole.
    r.senha = "s3cr:et";
    const RespostaHttp resposta = EnviaHttp(r);
    EXPECT_EQ(resposta.status, 201);
    EXPECT_EQ(resposta.corpo, "{\"ok\":true}");
    const auto recebidas = servidor.recebidas();
    ASSERT_EQ(recebidas.size(), 1u);  // no unauthenticated round trip first
    EXPECT_EQ(recebidas[0].metodo, "POST");
    EXPECT_EQ(recebidas[0].caminho, "/api/recurso?x=1");
    EXPECT_EQ(recebidas[0].corpo, "{\"a\":1}");
    EXPECT_EQ(recebidas[0].cabecalho("authorization"), "Basic " + QByteArray("ana:s3cr:et").toBase64().toStdString());
    EXPECT_EQ(recebidas[0].cabecalho("content-type"), "application/json");
}

// A 500 must not raise: the caller gets the status and the reply's text, and decides for itself.
TEST_F(ClienteHttp, DeleteCarriesItsBodyAndErrorStatusesAreReplies) {
    ServidorFalso servidor;
    servidor.responde({500, "falhou"});
    RequisicaoHttp r = requisicao(servidor.url());
    r.metodo = "DELETE";
    const RespostaHttp resposta = EnviaHttp(r);
    EXPECT_EQ(resposta.status, 500);
    EXPECT_EQ(resposta.corpo, "falhou");
    EXPECT_EQ(servidor.recebidas().at(0).metodo, "DELETE");
    EXPECT_EQ(servidor.recebidas().at(0).corpo, "{\"a\":1}");
}

TEST_F(ClienteHttp, TransportFailuresHaveTheirClassAndAClearText) {
    // Its certificate comes from the test CA, but the case below trusts the other CA, so the
    // handshake has to fail.
    ServidorFalso estranho(true);
    ServidorMudo mudo;
    const std::string fechada = "http://127.0.0.1:" + std::to_string(PortaFechada());
    struct Caso {
        const char* nome;
        std::string url;
        QString ca;
        long totalMs;
        FalhaHttp falha;
        QString inicio;
    } casos[] = {
        {"untrusted certificate", estranho.url(), QString::fromStdString(CertificadosTeste::obtem().outraCa), 5000,
         FalhaHttp::Certificado, "Certificado do servidor 127.0.0.1 não é confiável"},
        {"refused", fechada, cfg.arquivoCA, 5000, FalhaHttp::ConexaoRecusada, "Socket Error # 10061"},
        {"silent server", mudo.url(), cfg.arquivoCA, 300, FalhaHttp::TempoEsgotado,
         "Tempo esgotado na comunicação com 127.0.0.1"},
    };
    for (const Caso& c : casos) {
        // Starts from the fixture's settings each time, so the other CA and the 300 ms limit don't
        // leak into the next case.
        ConfiguracaoHttp k = cfg;
        k.arquivoCA = c.ca;
        k.totalMs = c.totalMs;
        DefineConfiguracaoHttp(k);
        try {
            EnviaHttp(requisicao(c.url));
            ADD_FAILURE() << c.nome << ": no failure";
        } catch (const ErroHttp& e) {
            EXPECT_EQ(e.tipo(), c.falha) << c.nome;
            // Compared by its beginning, as the rest of the text is not fixed here.
            EXPECT_TRUE(e.mensagem().startsWith(c.inicio)) << c.nome << ": " << e.what();
        }
    }
    // The certificate is checked before the request goes out, so the rejected server has seen
    // nothing of it.
    EXPECT_TRUE(estranho.recebidas().empty());
}

// A call's own limits replace the settings', and each time-out quotes the
// limit that ran out.
TEST_F(ClienteHttp, TimeOutsQuoteTheLimitThatRanOutAndACallMayShortenThem) {
    ServidorMudo mudo;
    ServidorLotado lotado;
    struct Caso {
        const char* nome;
        std::string url;
        long conexaoMs, totalMs;
        QString mensagem;
    } casos[] = {
        {"connect", lotado.url(), 300, 0, "Tempo esgotado ao conectar com 127.0.0.1 (limite de 0.3 s)."},
        {"reply", mudo.url(), 0, 400, "Tempo esgotado na comunicação com 127.0.0.1 (limite de 0.4 s)."},
        {"connect bounded by the whole call", lotado.url(), 0, 250,
         "Tempo esgotado ao conectar com 127.0.0.1 (limite de 0.25 s)."},
    };
    for (const Caso& c : casos) {
        RequisicaoHttp r = requisicao(c.url);
        r.conexaoMs = c.conexaoMs;
        r.totalMs = c.totalMs;
        QElapsedTimer relogio;
        relogio.start();
        try {
            EnviaHttp(r);
            ADD_FAILURE() << c.nome << ": no failure";
        } catch (const ErroHttp& e) {
            EXPECT_EQ(e.tipo(), FalhaHttp::TempoEsgotado) << c.nome;
            EXPECT_EQ(e.mensagem(), c.mensagem) << c.nome;
        }
        EXPECT_LT(relogio.elapsed(), 1500) << c.nome;  // far below the settings' 2 s and 5 s
    }
}

// Covers three ways a request can hold a secret: a user name, the levaCredencial flag and user
// info in the address. Each must fail before sending, with a message that names the service.
TEST_F(ClienteHttp, CredentialsNeverTravelOverPlainHttpUnlessTheServiceIsAllowed) {
    ServidorFalso servidor;
    RequisicaoHttp basic = requisicao(servidor.url());
    basic.usuario = "ana";
    basic.servico = "MorvelanWebhooks";
    RequisicaoHttp token = requisicao(servidor.url());
    token.levaCredencial = true;
    token.servico = "SMGEO";
    // User info in the address is sent as Basic authentication by the transport.
    RequisicaoHttp naUrl = requisicao("http://ana:segredo@" + servidor.url().substr(7));
    naUrl.servico = "EDOC";
    for (const RequisicaoHttp& r : {basic, token, naUrl}) {
        try {
            EnviaHttp(r);
            ADD_FAILURE() << "sent over http";
        } catch (const ErroHttp& e) {
            EXPECT_EQ(e.tipo(), FalhaHttp::SemTls);
            EXPECT_TRUE(e.mensagem().contains(r.servico)) << e.what();
        }
    }
    EXPECT_TRUE(servidor.recebidas().empty());
    EXPECT_EQ(EnviaHttp(requisicao(servidor.url())).status, 200);  // nothing secret: allowed

    // The permission is given in lower case and the service is "SMGEO", so case is ignored. It
    // covers that service alone: the Basic request is still refused.
    cfg.httpPermitido << "smgeo";
    DefineConfiguracaoHttp(cfg);
    EXPECT_EQ(EnviaHttp(token).status, 200);
    EXPECT_THROW(EnviaHttp(basic), ErroHttp);
}

TEST_F(ClienteHttp, RepliesPastTheLimitAreRefusedWithoutBeingKept) {
    cfg.maxResposta = 64 * 1024;
    DefineConfiguracaoHttp(cfg);
    // Run with and without TLS, since the limit must hold on both. At 65536 bytes the reply is
    // accepted; one byte more raises an error.
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls);
        ServidorFalso servidor(tls);
        servidor.responde({200, std::string(64 * 1024, 'a')});  // at the limit: a reply
        EXPECT_EQ(EnviaHttp(requisicao(servidor.url())).corpo.size(), 64 * 1024);
        servidor.responde({200, std::string(64 * 1024 + 1, 'a')});
        try {
            EnviaHttp(requisicao(servidor.url()));
            ADD_FAILURE() << "oversized reply accepted";
        } catch (const ErroHttp& e) {
            EXPECT_EQ(e.tipo(), FalhaHttp::Outra);
            EXPECT_TRUE(e.mensagem().contains("limite")) << e.what();
        }
    }
}

}  // namespace
