/*
 * Checks the taxpayer registry query, its window and the refusal message built on it, with a local
 * TLS server in place of the manager. A query takes host and login from the parameters row and is
 * answered either from the cache table or by the server, which sends the current text of
 * `resposta`; the parsed result is left in XMLCadastro. The database clock reads `relogio`, so
 * moving it ages cached answers without waiting. Asking the same CNPJ and state again within a day
 * gives the cached answer, so tests that need a new reply change one of them or move the clock.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include "services/U_CEP.h"
#include "services/U_SEFAZ.h"
#include "services/tests/ServicosTeste.h"

using namespace korva::services;
using namespace korva::services::teste;
using korva::db::Value;

namespace {

// Only status 112 gets the "several" wording. Any other status, even 259 or 656, says "uma
// ocorrência", and that is the reason text the tests then expect.
std::string cadastro(const std::string& cStat, const std::string& blocos) {
    return "<retConsCad><infCons><cStat>" + cStat + "</cStat><xMotivo>Consulta cadastro com " +
           (cStat == "112" ? "mais de uma ocorrência" : "uma ocorrência") + "</xMotivo>" + blocos +
           "</infCons></retConsCad>";
}
// The name holds a numeric character reference and an entity, so it reads "Agropecuária Boa & Cia"
// only if both are decoded. The CNPJ is fixed, whatever number the test asks for.
std::string bloco(const std::string& ie, const std::string& cSit, const std::string& extra = "") {
    return "<infCad><IE>" + ie + "</IE><CNPJ>12345678000199</CNPJ><UF>MS</UF><cSit>" + cSit +
           "</cSit><xNome>Agropecu&#225;ria Boa &amp; Cia</xNome>" + extra + "</infCad>";
}
const std::string kEndereco =
    "<ender><xLgr>Rua 14 de Julho</xLgr><nro>100</nro><xCpl>Sala 2</xCpl><xBairro>Centro</xBairro>"
    "<cMun>5002704</cMun><xMun>-</xMun><CEP>79.002-000</CEP></ender>";

class Sefaz : public ServicosTeste {
protected:
    void SetUp() override {
        ServicosTeste::SetUp();
        sql("insert into korva_fis.empresa (codigo_empresa, razao_social, cgc) values (1, 'Frigorífico', "
            "'11.222.333/0001-44')");
        // The host has no scheme, and the query still reaches the TLS-only server. The password
        // keeps a blank at each end, so the authorization check shows that it is sent untrimmed.
        sql("insert into korva_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, edoc_grupo, edoc_usuario, "
            "edoc_senha) values (1, '127.0.0.1', :porta, 'G 1', 'edoc', ' s3 ')",
            {{"porta", std::to_string(servidor.porta())}});
        sql("insert into korva_fin.cidade (codigo_cidade, descricao, uf, codigo_municipio_ibge) "
            "values (1, 'Campo Grande', 'MS', 5002704)");
        sql("begin korva.pkg_korva.set_empresa(1); end;");
        // The lambda reads `relogio` at each call, so a plain assignment in a test moves the
        // database clock.
        db->setClock([this] { return relogio; });
        // `resposta` is read when a request arrives, on the server's thread and without a lock, so
        // change it only between queries.
        servidor.manipulador = [this](const Recebida&) { return Resposta{200, resposta, "text/xml"}; };
    }
    int consulta(const QString& cnpj = "12.345.678/0001-99", const QString& uf = "MS") {
        return sefaz.ConsultaCNPJ(1, cnpj, uf);
    }

    ServidorFalso servidor{true};
    std::string resposta = cadastro("111", bloco("283", "1", kEndereco));
    korva::db::DateTime relogio = korva::db::DateTime::fromParts(2026, 12, 17, 10, 0, 0);
    // Built with the fixture, before SetUp() registers the database, so constructing the window
    // must not need a connection.
    TF_SEFAZ sefaz;
};

TEST_F(Sefaz, RequestCarriesGroupCompanyAndBasicAuthAndTheAnswerIsRead) {
    EXPECT_EQ(consulta(), 0);
    const Recebida r = servidor.recebidas().at(0);
    EXPECT_EQ(r.metodo, "GET");
    // `caminho` holds only path and query; a scheme and a dummy host make it a full URL that QUrl
    // can split.
    const QUrl url(QString::fromStdString("https://h" + r.caminho));
    EXPECT_EQ(url.path(), "/ManagerAPIWeb/nfe/conscad");
    const QUrlQuery q(url);
    // Compared decoded because the value has a blank. QUrlQuery does not turn "+" into a blank, so
    // the request has to carry it as %20.
    EXPECT_EQ(q.queryItemValue("grupo", QUrl::FullyDecoded), "G 1");
    EXPECT_EQ(q.queryItemValue("cnpj", QUrl::FullyDecoded), "11.222.333/0001-44");
    EXPECT_EQ(q.queryItemValue("CNPJConsCad", QUrl::FullyDecoded), "12.345.678/0001-99");
    EXPECT_EQ(q.queryItemValue("UF"), "MS");
    EXPECT_EQ(r.cabecalho("encode"), "true");
    EXPECT_EQ(r.cabecalho("cnpj"), "11.222.333/0001-44");
    EXPECT_EQ(r.cabecalho("grupo"), "G 1");
    EXPECT_EQ(r.cabecalho("authorization"), "Basic " + QByteArray("edoc: s3 ").toBase64().toStdString());
    EXPECT_EQ(r.cabecalho("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");

    const TXMLCadastro& c = sefaz.XMLCadastro;
    EXPECT_EQ(c.Nome, "Agropecuária Boa & Cia");
    EXPECT_EQ(c.Endereco, "Rua 14 de Julho, Sala 2");
    EXPECT_EQ(c.Cidade, "Campo Grande");  // "-" in the reply: found by the municipality code
    EXPECT_EQ(c.CEP, "79002-000");
    // The complement stays with the street and the number follows: "Rua 14 de Julho, Sala 2", then
    // "100", the district, and the city with its state.
    EXPECT_EQ(sefaz.R_endereco1->text(), "Rua 14 de Julho, Sala 2 100 Centro Campo Grande - MS");
    EXPECT_EQ(sefaz.LProgresso->text(), "Retorno: 111 - Consulta cadastro com uma ocorrência");
}

TEST_F(Sefaz, ActiveInactiveAndTheWalkOverSeveralRegistrations) {
    // This client has the CNPJ that every block carries, and its registration "28.3-9" matches
    // "2839" once the punctuation is dropped. In the third case the walk passes inactive 100 and
    // stops at 2839, the client's own, so the result is 1 although 300 is active. In the fourth,
    // active 100 ends the walk before 2839 is reached. With no match and no active block, the last
    // one, 200, is kept.
    sql("insert into korva_fin.cliente (codigo_cliente, cgc, inscricao_estadual) values (1, '12345678000199', "
        "'28.3-9')");
    const struct {
        const char* nome;
        std::string resposta;
        // 0 means active, 1 inactive, and -1 that the reply gave no registration to judge.
        int resultado;
        QString ie;  // the block that decided
    } casos[] = {
        {"active", cadastro("111", bloco("111", "1")), 0, "111"},
        {"inactive", cadastro("111", bloco("111", "0")), 1, "111"},
        {"client's registration decides",
         cadastro("112", bloco("100", "0") + bloco("2839", "0", kEndereco) + bloco("300", "1")), 1, "2839"},
        {"first active stops at once", cadastro("112", bloco("100", "1") + bloco("2839", "0")), 0, "100"},
        {"none stops", cadastro("112", bloco("100", "0") + bloco("200", "0")), 1, "200"},
        {"manager exception", "EspdManNFeException|Erro;", -1, ""},
        {"not registered", cadastro("259", ""), -1, ""},
    };
    // One state per case, so no case reads another's cached answer.
    const QStringList estados{"AC", "AL", "AM", "AP", "BA", "CE", "DF"};
    // Each case takes the next state. at() asserts past the end of the list, so a new case needs a
    // state of its own.
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        resposta = c.resposta;
        EXPECT_EQ(consulta("12.345.678/0001-99", estados.at(n++)), c.resultado);
        // The last two cases expect an empty registration although the case before them left
        // "200", so a query has to clear the earlier result.
        EXPECT_EQ(sefaz.XMLCadastro.IE, c.ie);
    }
    EXPECT_EQ(sefaz.XMLCadastro.MotivoRetorno, "Consulta cadastro com uma ocorrência");
    // This reply is not XML. The text between the bar and the semicolon becomes the reason, here
    // "Erro", and the status stays empty.
    resposta = "EspdManNFeException|Erro;";
    EXPECT_EQ(consulta("outro"), -1);
    EXPECT_EQ(sefaz.XMLCadastro.MotivoRetorno, "Erro");
    EXPECT_EQ(sefaz.XMLCadastro.SituacaoRetorno, "");
}

// The manager's reply writes the postal code "79.002-000"; several
// registrations keep it as one code, so the address check can find it.
TEST_F(Sefaz, SeveralRegistrationsGiveThePostalCodeInTheFormTheCheckFinds) {
    // One block under status 112 is enough to exercise the walk over several registrations; being
    // active, it is the one chosen.
    resposta = cadastro("112", bloco("100", "1", kEndereco));
    EXPECT_EQ(consulta(), 0);
    EXPECT_EQ(sefaz.XMLCadastro.CEP, "79002-000");
    EXPECT_EQ(sefaz.L_cep->text(), "79002-000");
}

// A manager that never answers is given up after 12 s, whatever the
// settings allow other services.
TEST_F(Sefaz, ASilentManagerIsGivenUpWithinTheRegistryReadLimit) {
    ServidorMudo mudo;
    ConfiguracaoHttp c = configuracaoHttp();
    // The general limit is raised to 60 s and plain http is allowed for this service, because the
    // silent server has no TLS. That leaves the 12 s limit as what ends the wait.
    c.totalMs = 60000;
    c.httpPermitido << "EDOC";
    DefineConfiguracaoHttp(c);
    sql("update korva_nfe.parametros set edoc_host = :h, edoc_porta = :p",
        {{"h", "http://127.0.0.1"}, {"p", mudo.url().substr(mudo.url().rfind(':') + 1)}});
    // Measures real time, since `relogio` stands still during the wait.
    QElapsedTimer relogioReal;
    relogioReal.start();
    EXPECT_EQ(consulta(), -1);
    // The lower bound rules out a refused or failed connection, which would return early; the
    // upper one rules out the 60 s limit.
    EXPECT_GE(relogioReal.elapsed(), 11500);
    EXPECT_LT(relogioReal.elapsed(), 14000);
    EXPECT_EQ(sefaz.XMLCadastro.MotivoRetorno, "Tempo esgotado na comunicação com 127.0.0.1 (limite de 12 s).");
}

TEST_F(Sefaz, TheStateListIgnoresTypedLetters) {
    sefaz.cmbUF->setCurrentText("AC");
    // An ordinary QComboBox would jump to an entry that starts with the typed letter and so change
    // the state unnoticed.
    QTest::keyClicks(sefaz.cmbUF, "s");
    EXPECT_EQ(sefaz.cmbUF->currentText(), "AC");
    QTest::keyClick(sefaz.cmbUF, Qt::Key_Down);  // arrows still choose
    EXPECT_EQ(sefaz.cmbUF->currentText(), "AL");
}

TEST_F(Sefaz, OnlyDefinitiveAnswersAreCachedForADay) {
    EXPECT_EQ(consulta(), 0);
    EXPECT_EQ(consulta(), 0);
    EXPECT_EQ(servidor.recebidas().size(), 1u);  // the second came from the cache

    // Status 656 is not stored, so both queries reach the server and the count goes from 1 to 3.
    resposta = cadastro("656", "");  // too many queries: ask again next time
    EXPECT_EQ(consulta("99", "MS"), -1);
    EXPECT_EQ(consulta("99", "MS"), -1);
    EXPECT_EQ(servidor.recebidas().size(), 3u);

    // A day later the answer is asked again; storing it purges rows from two days back.
    sql("insert into korva.cache_cadastro (cnpj, uf, xml, data) values ('velho', 'SP', '<cStat>111</cStat>', "
        ":d)",
        {{"d", relogio.addDays(-3)}});
    // 1.01 days puts the first answer just past its one-day life, while it is still too recent for
    // the two-day purge.
    relogio = relogio.addDays(1.01);
    resposta = cadastro("111", bloco("283", "0"));
    EXPECT_EQ(consulta(), 1);
    EXPECT_EQ(servidor.recebidas().size(), 4u);
    EXPECT_EQ(um("select count(*) from korva.cache_cadastro where cnpj = 'velho'"), Value(0));
    // The new answer replaced the old row for this CNPJ; a second row would make the count 2.
    EXPECT_EQ(um("select count(*) from korva.cache_cadastro where cnpj = '12.345.678/0001-99'"), Value(1));

    // All rows lose their status, so the next query cannot use the fresh one and becomes the fifth
    // request.
    sql("update korva.cache_cadastro set xml = '<semStatus/>'");  // no cStat: ignored
    EXPECT_EQ(consulta(), 1);
    EXPECT_EQ(servidor.recebidas().size(), 5u);
}

TEST_F(Sefaz, NoParametersPlainHttpAndTheOrderSaveRefusal) {
    // An explicit http scheme would send the login unencrypted. SetUp() does not list this service
    // among those allowed plain http, so the query stops before a request goes out.
    sql("update korva_nfe.parametros set edoc_host = 'http://127.0.0.1'");
    EXPECT_EQ(consulta(), -1);
    EXPECT_TRUE(sefaz.XMLCadastro.MotivoRetorno.startsWith("Credenciais não são enviadas sem TLS"))
        << sefaz.XMLCadastro.MotivoRetorno.toStdString();
    EXPECT_TRUE(servidor.recebidas().empty());

    sql("update korva_nfe.parametros set edoc_host = '127.0.0.1'");
    resposta = cadastro("111", bloco("283", "0"));
    EXPECT_EQ(RecusaCadastroPecuarista(1, "12.345.678/0001-99", "MS"),
              QString("ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e tente novamente."));
    // The next call uses another CNPJ, because the inactive answer for the first is now cached. An
    // empty result means there is no refusal.
    resposta = cadastro("111", bloco("283", "1"));
    EXPECT_FALSE(RecusaCadastroPecuarista(1, "12.345.678/0001-00", "MS"));

    sql("delete from korva_nfe.parametros");
    EXPECT_EQ(consulta("x"), -1);
    EXPECT_EQ(sefaz.XMLCadastro.MotivoRetorno, "Parametros NFE não configurado para a empresa");
    // Missing parameters give -1 like a failed connection, so this message speaks of a connection
    // problem, while MotivoRetorno above names the real cause.
    EXPECT_EQ(RecusaCadastroPecuarista(1, "y", "MS"),
              QString("ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de conexão ocorreu. Por "
                      "favor, tente novamente mais tarde."));
}

TEST_F(Sefaz, WindowRunChecksThePostalCodeAndTakesTheChosenAddress) {
    ServidorFalso cep{true};  // the postal-code key never travels over plain http
    cep.responde(
        {200,
         R"(<?xml version="1.0"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/">)"
         R"(<SOAP-ENV:Body><NS1:ConsultaCepResponse xmlns:NS1="urn:U_SDM-ISDMCep"><return><item>)"
         R"(<cod_munic>5002704</cod_munic><cep>79002000</cep><endereco>RUA 14 DE JULHO</endereco><uf>MS</uf>)"
         R"(<nome_munic>Campo Grande</nome_munic><bairro>CENTRO</bairro></item></return>)"
         R"(</NS1:ConsultaCepResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>)",
         "text/xml"});
    DefineConfiguracaoCep({QString::fromStdString(cep.url()), "h", "i"});
    QString endereco2;
    bool painel = false;
    // Queued first because ConsultaNovoCNPJ() blocks while the window is open. The click has
    // finished the query when it returns, so the panel and the second address can be read on the
    // next lines.
    QTimer::singleShot(0, &sefaz, [&] {
        sefaz.cmbUF->setCurrentText("MS");
        sefaz.findChild<QPushButton*>("cxButton1")->click();
        painel = sefaz.Panel1->isVisible() && sefaz.b_confirmar->isEnabled();
        endereco2 = sefaz.R_endereco2->text();
        if (const QString pasta = qEnvironmentVariable("KORVA_TELAS"); !pasta.isEmpty())
            sefaz.grab().save(pasta + "/consulta_cadastro.png");
        // Choosing the second address takes the street from the postal-code service. Its reply has
        // no house number, so Numero ends up empty instead of keeping the registry's 100.
        sefaz.R_endereco2->click();
        sefaz.findChild<QPushButton*>("b_confirmar")->click();
    });
    EXPECT_EQ(sefaz.ConsultaNovoCNPJ(1, "12.345.678/0001-99"), 0);
    EXPECT_TRUE(painel);
    EXPECT_EQ(endereco2, "RUA 14 DE JULHO CENTRO Campo Grande - MS");
    EXPECT_EQ(ui.messages(), QStringList{"Escolha o endereço e clique em \"Confirmar\"."});
    EXPECT_EQ(sefaz.XMLCadastro.Endereco, "RUA 14 DE JULHO");
    EXPECT_EQ(sefaz.XMLCadastro.Numero, "");
    EXPECT_EQ(sefaz.result(), QDialog::Accepted);

    // The postal-code service fails: the user is told, and declines a new query.
    ui.answer(korva::ui::Button::Ok).answer(korva::ui::Button::No);
    DefineConfiguracaoCep({QString::fromStdString("http://127.0.0.1:" + std::to_string(PortaFechada())), "h", "i"});
    relogio = relogio.addDays(2);  // past the cache
    QTimer::singleShot(0, &sefaz, [&] { sefaz.cxButton1->click(); });
    EXPECT_EQ(sefaz.ConsultaNovoCNPJ(1, "12.345.678/0001-99"), 9);
    // mid(1) skips the message left by the first run, as the scripted UI keeps them all.
    EXPECT_EQ(ui.messages().mid(1),
              (QStringList{"Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e tente "
                           "consultar novamente.",
                           "Deseja efetuar nova consulta?"}));
    // TearDown() puts back only the HTTP settings, so the postal-code settings must be restored
    // here or later tests would inherit them.
    RestauraConfiguracaoCep();

    // No status: the user declines a new query and the window closes.
    resposta = "EspdManNFeException|Fora do ar;";
    ui.answer(korva::ui::Button::No);
    QTimer::singleShot(0, &sefaz, [&] { sefaz.cxButton1->click(); });
    // A CNPJ not asked before, so no cached answer can hide the manager's error. Only the question
    // about a new query follows.
    EXPECT_EQ(sefaz.ConsultaNovoCNPJ(1, "98.765.432/0001-00"), -1);
    EXPECT_EQ(ui.lastMessage(), "Deseja efetuar nova consulta?");
    EXPECT_EQ(sefaz.result(), QDialog::Rejected);
}

}  // namespace
