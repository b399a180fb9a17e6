/*
 * Tests two parts of a purchase order against a copy of the demo database: its link to a receiving
 * order, and its monitoring requests to an outside platform. The link tests call the rule
 * functions with a button state `b`, then repeat the steps through the detail window. The
 * monitoring tests run `MonitoramentoOrdemCompra` against a loopback server whose first reply each
 * test can change. A request has to be stored before it can be queried, and the query then writes
 * the outcome to the request row and the order. Outcomes are checked in the tables, the captions
 * and the scripted messages.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>
#include <set>

#include "db/Error.h"
#include "frame/tests/Modal.h"
#include "purchase/MonitoramentoOrdemCompra.h"
#include "purchase/OrdemRecebimento.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/tests/OrdemCompraTeste.h"
#include "purchase/tests/PlataformaMonitoramentoTeste.h"
#include "services/Configuracao.h"
#include "services/tests/ServidorFalso.h"

using namespace korva::purchase;
using korva::db::Value;
using korva::services::teste::Recebida;
using korva::services::teste::Resposta;
using korva::services::teste::ServidorFalso;

namespace {

// Sets up one unlinked order `id`, another order `outra` that already holds 9002, and the free
// receiving order 9001. The button state `b` is carried from call to call, so the order of clicks
// within a test matters.
class Recebimento : public teste::OrdemCompraTeste {
protected:
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        // The switch has to be on before `UtilizaOrdemRecebimento` is read at the end of this
        // method, or the panel would count as hidden and clicks would do nothing.
        db->execute("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_ORDEM_RECEBIMENTO = 1");
        // Two receiving orders: 9001 free, 9002 already held by another order.
        for (int r : {9001, 9002})
            db->execute(
                "INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, TIPO_REGISTRO, CODIGO_EMPRESA, "
                "PROCEDENCIA) VALUES (:R, 'R', 1, :P)",
                {{"R", r}, {"P", "Retiro " + std::to_string(r)}});
        id = ordem("PE", 8);
        // Type 'C' keeps out the two 'R' rows just inserted, whose high keys could otherwise win
        // the MAX.
        outra = one("SELECT MAX(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE TIPO_REGISTRO = 'C' AND "
                    "ID_ORDEM_COMPRA_GADO <> :O",
                    {{"O", id}})
                    .toInt();
        ASSERT_NE(id, outra);
        db->execute(
            "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_ORDEM_RECEBIMENTO = 9002 WHERE ID_ORDEM_COMPRA_GADO = :O",
            {{"O", outra}});
        b.visivel = UtilizaOrdemRecebimento(*db);
    }
    // Reads the link straight from the table, so it is independent of the caption in `b`; null
    // means unlinked.
    Value vinculada(qint64 oc) {
        return one("SELECT ID_ORDEM_RECEBIMENTO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                   {{"O", oc}});
    }
    // Each entry is key, space and origin, such as "9001 Retiro 9001". A set lets the tests ask
    // for one entry whatever order the search returns.
    std::set<std::string> livres() {
        std::set<std::string> r;
        auto c = db->query(SqlPesquisaOrdemRecebimento());
        while (c.next()) r.insert(c.value(0).toText() + " " + c.value(1).toText());
        return r;
    }

    qint64 id = 0, outra = 0;
    BotoesOrdemRecebimento b;
};

TEST_F(Recebimento, LinkAndUnlinkWithTheirChecks) {
    ASSERT_TRUE(b.visivel);
    AtivaBotoesOrdemRecebimento(*db, b, id, false);
    EXPECT_TRUE(b.habilitado);
    EXPECT_EQ(b.legenda, kVincularRecebimento);
    EXPECT_TRUE(livres().count("9001 Retiro 9001"));
    EXPECT_FALSE(livres().count("9002 Retiro 9002"));

    // A null key is refused with a message and a false result, whereas a receiving order that is
    // already taken raises a database error below.
    EXPECT_FALSE(ClicaVincularOrdemRecebimento(*db, b, id, Value()));
    EXPECT_EQ(ui.lastMessage(), "Informe a Ordem de Recebimento!");
    EXPECT_TRUE(vinculada(id).isNull());

    // Another order's receiving order: the procedure refuses, the caption stays.
    EXPECT_THROW(ClicaVincularOrdemRecebimento(*db, b, id, 9002), korva::db::DbError);
    EXPECT_EQ(b.legenda, kVincularRecebimento);
    EXPECT_TRUE(vinculada(id).isNull());

    // The first accepted click links and flips the caption; the link also takes 9001 out of the
    // list of free receiving orders.
    ASSERT_TRUE(ClicaVincularOrdemRecebimento(*db, b, id, 9001));
    EXPECT_EQ(b.legenda, kDesfazerVinculo);
    EXPECT_EQ(vinculada(id).toInt(), 9001);
    EXPECT_EQ(ProcedenciaOrdemRecebimento(*db, 9001).toText(), "Retiro 9001");
    // Key 0 stands for no receiving order here and gives null instead of an error.
    EXPECT_TRUE(ProcedenciaOrdemRecebimento(*db, 0).isNull());
    EXPECT_FALSE(livres().count("9001 Retiro 9001"));
    // `vaiPara` looks among the rows already loaded, so the search comes first. The order is on
    // day 8, inside the 14 days either side of today.
    busca();
    vaiPara(id);
    EXPECT_EQ(tabela->FieldByName("PROCEDENCIA_ORDEM_RECEBIMENTO").Value().toText(), "Retiro 9001");

    // The same call with the same key now undoes the link: the current state decides between
    // linking and unlinking, not the argument.
    ASSERT_TRUE(ClicaVincularOrdemRecebimento(*db, b, id, 9001));
    EXPECT_EQ(b.legenda, kVincularRecebimento);
    EXPECT_TRUE(vinculada(id).isNull());

    // A window opened on a linked order shows the unlink caption.
    BotoesOrdemRecebimento daOutra{true};
    AtivaBotoesOrdemRecebimento(*db, daOutra, outra, false);
    EXPECT_EQ(daOutra.legenda, kDesfazerVinculo);
}

TEST_F(Recebimento, ReleasedForInvoicingFreezesTheLinkAndAHiddenPanelDoesNothing) {
    ASSERT_TRUE(ClicaVincularOrdemRecebimento(*db, b, id, 9001));
    // A single lot with a release date is enough to make the whole order count as released for
    // invoicing.
    db->execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, DATA_LIBERACAO_FAT) VALUES "
        "(88001, :O, SYSDATE)",
        {{"O", id}});
    AtivaBotoesOrdemRecebimento(*db, b, id, false);
    EXPECT_FALSE(b.habilitado);
    // Messages are counted from here, so that the refusal can be shown to add exactly one and the
    // hidden panel none.
    const auto mensagens = ui.messages().size();
    // On a linked order this click would normally unlink; the release blocks that as well, so 9001
    // stays.
    EXPECT_FALSE(ClicaVincularOrdemRecebimento(*db, b, id, 9001));
    EXPECT_EQ(ui.messages().size(), mensagens + 1);
    EXPECT_EQ(ui.lastMessage(), "Operação não permitida! Ordem de Compra Liberada para Faturamento!");
    EXPECT_FALSE(b.habilitado);
    EXPECT_EQ(vinculada(id).toInt(), 9001);

    db->execute("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_ORDEM_RECEBIMENTO = 0");
    BotoesOrdemRecebimento oculto{UtilizaOrdemRecebimento(*db)};
    EXPECT_FALSE(oculto.visivel);
    // A null key on a visible panel of an unlinked order brings a message. The unchanged count and
    // the kept 9002 show that a hidden panel returns before any check.
    EXPECT_FALSE(ClicaVincularOrdemRecebimento(*db, oculto, outra, Value()));
    EXPECT_EQ(vinculada(outra).toInt(), 9002);
    EXPECT_EQ(ui.messages().size(), mensagens + 1);
}

TEST_F(Recebimento, TheDetailWindowsPanelLinksAndUnlinksTheOrder) {
    TF_OrdemCompra registro;
    registro.show();
    ASSERT_TRUE(registro.MainTable->Locate("Número Ordem Compra", {Value(static_cast<long long>(id))}));
    bool visto = false;
    // Registered before the click on `B_Altera`, because the detail window is modal and its steps
    // must run while that click is still waiting.
    korva::frame::teste::QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<TF_OrdemCompraDetalhe*>(w);
        // An assert inside the lambda leaves only the lambda, not the test.
        ASSERT_TRUE(d);
        visto = true;
        auto* botao = d->findChild<QPushButton*>("b_vincularOrdemRecebimento");
        ASSERT_TRUE(botao);
        EXPECT_TRUE(botao->isEnabled());
        EXPECT_EQ(botao->text(), kVincularRecebimento);
        botao->click();
        EXPECT_EQ(ui.lastMessage(), "Informe a Ordem de Recebimento!");
        auto& t = *d->Sessao.MainTable;
        // The button takes the receiving order from the window's current row, so the key is put in
        // that field as if the user had picked it; the dataset must be in edit mode first.
        t.Edit();
        t.FieldByName("ID_ORDEM_RECEBIMENTO").SetValue(9001);
        botao->click();
        EXPECT_EQ(botao->text(), kDesfazerVinculo);
        EXPECT_EQ(vinculada(id).toInt(), 9001);
        botao->click();
        EXPECT_EQ(botao->text(), kVincularRecebimento);
        EXPECT_TRUE(vinculada(id).isNull());
        // Unlinking clears the field in the window too, not just the stored column; otherwise the
        // row would still carry 9001.
        EXPECT_TRUE(t.FieldByName("ID_ORDEM_RECEBIMENTO").Value().isNull());
        // Ends the edit begun above so the window closes without a changed row.
        t.Cancel();
        d->close();
    });
    registro.findChild<QToolButton*>("B_Altera")->click();
    // Catches the case where no window opened and the checks in the callback never ran.
    EXPECT_TRUE(visto);
}

// The platform on a loopback server: login, request 987, its state and its monitoring.
class Monitoramento : public teste::OrdemCompraTeste {
protected:
    // The order is chosen first because the platform setup derives both properties from it and
    // fills them in by reference. The handler reads `resposta` when a request arrives, so a test
    // may change the reply between two calls.
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        id = ordem("PE", 8);
        teste::LigaPlataformaMonitoramento(*db, id, servidor.url(), principal, recebimento);
        servidor.manipulador = [this](const Recebida& q) { return teste::RespostaPlataforma(q, resposta, pedidos); };
    }
    // The setup changed HTTP settings that live outside this fixture, so they are put back for the
    // tests that follow.
    void TearDown() override {
        korva::services::RestauraConfiguracaoHttp();
        OrdemCompraTeste::TearDown();
    }
    // A column of the order's request rows matching `onde`.
    Value campo(const std::string& coluna, const std::string& onde) {
        // NVL also lets in rows that have no order yet, which the request recorded before its
        // order needs. The parentheses keep an OR inside `onde` from escaping the order filter.
        return one("SELECT " + coluna + " FROM KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO WHERE (" + onde +
                       ") AND NVL(ID_ORDEM_COMPRA_GADO, :O) = :O",
                   {{"O", id}});
    }
    Value daOrdem(const std::string& coluna) {
        return one("SELECT " + coluna + " FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                   {{"O", id}});
    }
    // The badge the register reads for the order.
    std::string selo() {
        // The badge is worked out by the database from the request rows, so a test can change a
        // row and read the new badge at once.
        return one("SELECT KORVA_PEC.PKG_ORDEM_COMPRA_MONITORAMENTO.STATUS_MONITORAMENTO(:O) FROM DUAL", {{"O", id}})
            .toText();
    }

    ServidorFalso servidor;
    // The insert_id must stay 987, since the handler answers state and monitoring queries for that
    // number alone and gives 404 for others.
    std::string resposta = R"({"error":false,"status":"Solicitação recebida","status_solicitacao":"0",)"
                           R"("insert_id":987})";
    // Counts new requests only; the login and the queries for 987 leave it alone. An unchanged
    // count therefore proves that a refusal happened before the platform was asked.
    int pedidos = 0;
    qint64 id = 0, principal = 0, recebimento = 0;
};

TEST_F(Monitoramento, NewRequestIsStoredWithItsIdAndASecondOneIsRefused) {
    EXPECT_EQ(selo(), "");
    MonitoramentoOrdemCompra m(*db, id);
    ASSERT_TRUE(m.IntegracaoAtiva());
    EXPECT_EQ(m.Legenda(principal), kSolicitarMonitoramento);
    ASSERT_EQ(m.Solicita(principal, "1", "urgente"), MonitoramentoOrdemCompra::Resultado::Gravada);
    const std::string linha = "ID_ORDEM_COMPRA_GADO = " + std::to_string(id);
    EXPECT_EQ(campo("ID_SOLICITACAO", linha).toInt(), 987);
    EXPECT_EQ(campo("ID_PROPRIEDADE_RURAL", linha).toInt(), principal);
    // The reply's status "0" is stored as 0, which counts as pending: the caption turns to query
    // and the badge to "Em Análise".
    EXPECT_EQ(campo("SITUACAO_SOLICITACAO", linha).toInt(), 0);
    EXPECT_EQ(campo("USUARIO_SOLICITACAO", linha).toText(), "ANA");
    EXPECT_FALSE(campo("DATA_SOLICITACAO", linha).isNull());
    EXPECT_EQ(daOrdem("PRIORIDADE_SOLICITACAO").toInt(), 1);
    EXPECT_EQ(m.Legenda(principal), kConsultarMonitoramento);
    // A pending request on the main property does not change the caption of the receiving one.
    EXPECT_EQ(m.Legenda(recebimento), kSolicitarMonitoramento);
    EXPECT_EQ(selo(), "Em Análise");

    // Refused locally: the count of requests stays at 1 and no second row is stored.
    EXPECT_EQ(m.Solicita(principal, "0", ""), MonitoramentoOrdemCompra::Resultado::Pendente);
    EXPECT_EQ(ui.lastMessage(), "Operação não permitida! Já existe uma Solicitação Pendente");
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(campo("COUNT(*)", "1 = 1").toInt(), 1);

    // Without a CAR nothing reaches the platform.
    db->execute("UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET NUMERO_CAR = NULL WHERE ID_PROPRIEDADE_RURAL = :P",
                {{"P", recebimento}});
    EXPECT_EQ(m.Solicita(recebimento, "0", ""), MonitoramentoOrdemCompra::Resultado::SemCar);
    EXPECT_EQ(ui.lastMessage(), "É Necessário informar o número do car, verifique o cadastro da propriedade rural!");
    EXPECT_EQ(pedidos, 1);
}

TEST_F(Monitoramento, TheListsNewestRequestDecidesBetweenQueryAndRequest) {
    MonitoramentoOrdemCompra m(*db, id);
    EXPECT_FALSE(m.ModoConsulta(principal)) << "no row of the property";
    // `chave` serves as both row key and request id, so rising numbers make each inserted row the
    // newest by either.
    const auto linha = [&](int chave, qint64 propriedade, int situacao) {
        db->execute(
            "INSERT INTO KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO (ID_ORDEM_COMPRA_MONITORAMENTO, ID_ORDEM_COMPRA_GADO, "
            "ID_PROPRIEDADE_RURAL, ID_SOLICITACAO, SITUACAO_SOLICITACAO) VALUES (:K, :O, :P, :K, :S)",
            {{"K", chave}, {"O", id}, {"P", propriedade}, {"S", situacao}});
    };
    linha(96001, principal, 1);
    EXPECT_TRUE(m.ModoConsulta(principal));
    EXPECT_FALSE(m.ModoConsulta(recebimento)) << "the receiving property has no row yet";
    // A newer request of the receiving property, already answered: a new request, not a query.
    linha(96002, recebimento, 2);
    // Row 96001 of the main property is still in state 1, yet the answer is no: the newest row of
    // the order, 96002 in state 2, decides.
    EXPECT_FALSE(m.ModoConsulta(principal));
    EXPECT_FALSE(m.ModoConsulta(recebimento));
    linha(96003, recebimento, 0);
    // The newest row is now 96003 in state 0, so the main property is back to querying although
    // that row belongs to the receiving one. A property still needs a row of its own, as the check
    // after 96001 shows.
    EXPECT_TRUE(m.ModoConsulta(principal));
}

TEST_F(Monitoramento, AFailedRequestIsKeptWithoutBlockingTheRetry) {
    // The server still answers with HTTP 200, so the failure has to be recognised from the error
    // flag in the body.
    resposta = R"({"error":true,"message":"Propriedade sem vínculo na plataforma"})";
    MonitoramentoOrdemCompra m(*db, id);
    EXPECT_EQ(m.Solicita(principal, "0", ""), MonitoramentoOrdemCompra::Resultado::Falhou);
    EXPECT_EQ(ui.lastMessage(), "Propriedade sem vínculo na plataforma");
    // The failed attempt is stored as a row with no request id, state 3 and the platform's
    // message. State 3 is not pending, so the caption keeps offering a new request and the badge
    // stays empty.
    EXPECT_TRUE(campo("ID_SOLICITACAO", "1 = 1").isNull());
    EXPECT_EQ(campo("SITUACAO_SOLICITACAO", "1 = 1").toInt(), 3);
    EXPECT_EQ(campo("MENSAGEM", "1 = 1").toText(), "Propriedade sem vínculo na plataforma");
    EXPECT_FALSE(m.Pendente(principal));
    EXPECT_EQ(m.Legenda(principal), kSolicitarMonitoramento);
    EXPECT_EQ(selo(), "");

    resposta = R"({"error":false,"status_solicitacao":"0","insert_id":987})";
    EXPECT_EQ(m.Solicita(principal, "0", ""), MonitoramentoOrdemCompra::Resultado::Gravada);
    // Two rows exist by now, the failed one and the retry; the filter picks the one that received
    // an id.
    EXPECT_EQ(campo("ID_SOLICITACAO", "ID_SOLICITACAO IS NOT NULL").toInt(), 987);
    EXPECT_EQ(pedidos, 2);
    EXPECT_EQ(selo(), "Em Análise");
}

TEST_F(Monitoramento, AnsweredQueryStoresTheResultAndTheNumberOfItsProperty) {
    MonitoramentoOrdemCompra m(*db, id);
    // The query works on a stored request, so this one must succeed before `Consulta` has an id to
    // ask for.
    ASSERT_EQ(m.Solicita(principal, "0", ""), MonitoramentoOrdemCompra::Resultado::Gravada);
    ASSERT_EQ(m.Consulta(principal), MonitoramentoOrdemCompra::Resultado::Gravada);
    EXPECT_EQ(campo("ID_MONITORAMENTO", "ID_SOLICITACAO = 987").toInt(), 4455);
    // State 2 comes from the reply about the request, while 4455, situation 1 and the biome come
    // from the monitoring reply.
    EXPECT_EQ(campo("SITUACAO_SOLICITACAO", "ID_SOLICITACAO = 987").toInt(), 2);
    EXPECT_EQ(campo("SITUACAO_MONITORAMENTO", "ID_SOLICITACAO = 987").toInt(), 1);
    EXPECT_EQ(campo("BIOMA", "ID_SOLICITACAO = 987").toText(), "Cerrado");
    // The reply writes the slashes as \/, a JSON escape, and the stored link must have them plain.
    EXPECT_EQ(campo("LINK_PDF_RESULTADO", "ID_SOLICITACAO = 987").toText(), "https://x/r.pdf");
    // The number goes to the column of the property that was queried; the receiving column stays
    // null until its own query further down.
    EXPECT_EQ(daOrdem("NUMERO_MONITORAMENTO_TAC").toText(), "4455");
    EXPECT_TRUE(daOrdem("NUMERO_MONIT_TAC_RECEB").isNull());
    EXPECT_EQ(m.Legenda(principal), kSolicitarMonitoramento);
    EXPECT_EQ(selo(), "Liberado");
    // Situation 1 gave "Liberado" and 3 gives "Bloqueado". The register shows the change after a
    // new search.
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO SET SITUACAO_MONITORAMENTO = 3");
    EXPECT_EQ(selo(), "Bloqueado");
    busca();
    vaiPara(id);
    EXPECT_EQ(tabela->FieldByName("STATUS_MONITORAMENTO").Value().toText(), "Bloqueado");

    // A request recorded before the order existed, for its receiving property:
    // listed, tied to the order by the query, its number into the receiving one.
    db->execute("DELETE FROM KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO");
    db->execute(
        "INSERT INTO KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO (ID_ORDEM_COMPRA_MONITORAMENTO, "
        "ID_PROPRIEDADE_RURAL, ID_SOLICITACAO, SITUACAO_SOLICITACAO) VALUES (70, :P, 987, 0)",
        {{"P", recebimento}});
    EXPECT_EQ(m.Legenda(recebimento), kConsultarMonitoramento);
    ASSERT_EQ(m.Consulta(recebimento), MonitoramentoOrdemCompra::Resultado::Gravada);
    EXPECT_EQ(campo("ID_ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_MONITORAMENTO = 70").toInt(), id);
    EXPECT_EQ(daOrdem("NUMERO_MONIT_TAC_RECEB").toText(), "4455");
}

TEST_F(Monitoramento, TheNumberIsRequiredToCloseOnlyWhenTheCompanyAsksForIt) {
    // The first case is refused: both switches are on and a number of two blanks counts as empty.
    // The others pass because a number is given or because one of the switches is off.
    struct Caso {
        int integracao, obriga;
        const char* numero;
        bool aceito;
    } casos[] = {{1, 1, "  ", false}, {1, 1, "4455", true}, {1, 0, "", true}, {0, 1, "", true}};
    for (const auto& c : casos) {
        db->execute(
            "UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_INTEGRACAO_NICEPLANET = :I, "
            "OBRIGAT_NUMERO_MONITORAMENTO = :O",
            {{"I", c.integracao}, {"O", c.obriga}});
        // Built anew for each case, after the update, so it works with the switches just written.
        MonitoramentoOrdemCompra m(*db, id);
        EXPECT_EQ(m.ValidaNumeroMonitoramento(QString::fromUtf8(c.numero)), c.aceito)
            << c.integracao << c.obriga << c.numero;
    }
    // Still the text from the first case: the three accepted cases put no other message after it.
    EXPECT_EQ(ui.lastMessage(), "Atenção! É necessário informar o campo \"Nº. Monitoramento TAC\" ");
}

}  // namespace
