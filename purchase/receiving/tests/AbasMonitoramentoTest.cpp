/*
 * Tests the monitoring tabs and the header panel by driving the real detail window against a test
 * database and a local HTTP server. The fixture registers the page providers, picks a pending
 * order and points the platform's address at the server, so a click runs the whole path from
 * button to stored row and back to the screen. Modal dialogs are operated from a timer, because
 * the click doesn't return while one is open. The counter pedidos shows whether a click sent a new
 * request or just queried one. The last test covers the receipt tab in the same window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "forms/SaidaControle.h"
#include "frame/Guarda.h"
#include "purchase/AbaRecebimento.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/receiving/AbasMonitoramento.h"
#include "purchase/tests/JanelaDetalheTeste.h"
#include "purchase/tests/PlataformaMonitoramentoTeste.h"
#include "services/Configuracao.h"
#include "services/U_OrdemCompraDetalhePrioridadeMonitoramento.h"
#include "services/tests/ServidorFalso.h"
#include "widgets/DataControls.h"

namespace korva::purchase::teste {
namespace {

using db::Value;
using korva::services::teste::Recebida;
using korva::services::teste::Resposta;
using korva::services::teste::ServidorFalso;

// Whether the page's tab is shown in its tab widget.
bool abaVisivel(TF_OrdemCompraDetalhe* d, const char* nome) { return d->AbaVisivel(QString::fromLatin1(nome)); }

// Clicks `botao` and, once the request dialog is on top, runs `fn` on it.
void comDialogo(QToolButton* botao,
                const std::function<void(services::TF_OrdemCompraDetalhePrioridadeMonitoramento*)>& fn) {
    // click() blocks inside the dialog's own event loop, so code placed after it would run too
    // late. A timer keeps firing within that loop and can reach the open dialog.
    auto* espera = new QTimer;
    espera->setInterval(2);
    QObject::connect(espera, &QTimer::timeout, [espera, fn] {
        auto* d =
            qobject_cast<services::TF_OrdemCompraDetalhePrioridadeMonitoramento*>(QApplication::activeModalWidget());
        // The first ticks may come before the dialog is shown; the timer then just tries again 2
        // ms later.
        if (!d || !d->isVisible()) return;
        // Stopped before fn runs, since fn may process events and a further tick would call it a
        // second time.
        espera->stop();
        espera->deleteLater();
        fn(d);
        // If fn left the dialog open, it is closed here, otherwise click() would never return. An
        // fn that does nothing therefore acts as a cancel.
        if (d->isVisible()) d->close();
    });
    espera->start();
    botao->click();
}

// The monitoring platform on a loopback server (request 987, answered with
// monitoring 4455), the integration on for the demo company and a pending order
// with a main and a receiving property that both have a CAR.
class AbasMonitoramentoTeste : public JanelaDetalheTeste {
protected:
    // The base comes first because it provides the database used here. The providers have to be
    // registered before a window is opened, as its pages are built from them.
    void SetUp() override {
        JanelaDetalheTeste::SetUp();
        RegistraAbasMonitoramento();
        id = ordem("PE", 8);
        ASSERT_GT(id, 0);
        // The two property ids start at 0 and are set by this call; the tests use them afterwards
        // to find and insert rows.
        LigaPlataformaMonitoramento(*db, id, servidor.url(), principal, recebimento);
        // Captures the fixture, so the handler and the tests work on the same pedidos counter.
        servidor.manipulador = [this](const Recebida& q) { return RespostaPlataforma(q, resposta, pedidos); };
    }
    void TearDown() override {
        korva::services::RestauraConfiguracaoHttp();
        JanelaDetalheTeste::TearDown();
        // The registry is shared by the whole process. Empty providers take the place of ours, so
        // later tests don't get these pages.
        for (const char* aba : {"tabMonitoramento", "tbPropriedadeRecebimento"}) RegistraProvedorAba(aba, {});
    }

    ServidorFalso servidor;
    // The insert_id is what the code under test should store as ID_SOLICITACAO, hence the 987 in
    // the queries below.
    const std::string resposta = R"({"error":false,"status_solicitacao":"0","insert_id":987})";
    // Counts new requests; a query for an existing one leaves it unchanged, which the tests use to
    // tell the two apart.
    int pedidos = 0;
    qint64 id = 0, principal = 0, recebimento = 0;
};

// A request from the header stored with its id, its query answered: the
// number lands in the order, the lists show both, the caption follows.
TEST_F(AbasMonitoramentoTeste, RequestFromTheHeaderThenItsAnsweredQueryFillTheNumber) {
    // Follows the header button through a full cycle: request, waiting, query, answered, and ready
    // to request again.
    naJanela(Value(static_cast<long long>(id)), [&](TF_OrdemCompraDetalhe* d) {
        EXPECT_TRUE(abaVisivel(d, "tabMonitoramento"));
        EXPECT_TRUE(abaVisivel(d, "tbPropriedadeRecebimento"));
        auto* painel = d->findChild<QWidget*>("pnlNumeroMonitoramentoTac");
        auto* botao = d->findChild<QToolButton*>("btnIntegracaoNicePlanet");
        auto* solicitacoes = d->findChild<QTableView*>("grdSolicitacao");
        auto* monitoramentos = d->findChild<QTableView*>("grdMonitoramento");
        ASSERT_TRUE(painel && botao && solicitacoes && monitoramentos);
        EXPECT_FALSE(painel->isHidden());
        EXPECT_TRUE(d->findChild<QWidget*>("DBEdtNumeroTAC")->isEnabled());  // a pending order
        EXPECT_EQ(botao->text(), "Solicitar Monitoramento");

        // The dialog offers the main property only; a cancel stores nothing.
        comDialogo(botao, [](auto*) {});
        // The dialog was opened and closed without confirmation, so vConfirmaSolicitacao stayed
        // false and Solicita was not reached.
        EXPECT_EQ(pedidos, 0);
        comDialogo(botao, [](services::TF_OrdemCompraDetalhePrioridadeMonitoramento* f) {
            f->rdgPrioridade->setItemIndex(1);
            f->btnSolicitarClick();
        });
        EXPECT_EQ(pedidos, 1);
        // Looks for the row by the server's number and the order together, proving that the
        // answer's id was stored and that the main property was the one requested.
        EXPECT_EQ(one("SELECT ID_PROPRIEDADE_RURAL FROM KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO WHERE ID_SOLICITACAO = "
                      "987 AND ID_ORDEM_COMPRA_GADO = :O",
                      {{"O", id}})
                      .toInt(),
                  principal);
        // The priority chosen in the dialog reached the row on screen through trazNumeros, which
        // copies the stored values back.
        EXPECT_EQ(d->Sessao.MainTable->FieldByName("PRIORIDADE_SOLICITACAO").AsInteger(), 1);
        ASSERT_EQ(solicitacoes->model()->rowCount(), 1);
        // The caption changed because the main property now has a request waiting for its answer.
        EXPECT_EQ(botao->text(), "Consultar Monitoramento");

        // The same button now queries; the answer fills the number of the main property.
        botao->click();
        // Still 1: the second click took the query branch and sent no new request.
        EXPECT_EQ(pedidos, 1);
        EXPECT_EQ(
            one("SELECT NUMERO_MONITORAMENTO_TAC FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", id}})
                .toText(),
            "4455");
        // Checks the control as well as the table: the number must also be copied into the row
        // being edited, or a later save could put the old one back.
        EXPECT_EQ(d->findChild<korva::widgets::DBEdit*>("DBEdtNumeroTAC")->text(), "4455");
        // Once answered, the request is no longer waiting, so the button offers a new one.
        EXPECT_EQ(botao->text(), "Solicitar Monitoramento");
        // The receiving property has no request of its own, so its button kept its caption
        // throughout.
        EXPECT_EQ(d->findChild<QToolButton*>("btnSolicitacaoReceb")->text(), "Solicitar Monitoramento");
        // Making the row current moves the dataset's cursor, which opens the monitoring for 4455
        // in the lower grid.
        solicitacoes->setCurrentIndex(solicitacoes->model()->index(0, 0));
        EXPECT_EQ(monitoramentos->model()->rowCount(), 1);
        // The refresh left the order row in edit state; Cancel drops that before the window goes
        // away.
        d->Sessao.MainTable->Cancel();
    });
}

// Rights that withdraw storing and changing rows: no request or query is offered.
TEST_F(AbasMonitoramentoTeste, RequestsAreNotOfferedWithoutTheRightToStoreThem) {
    // Removes the user's existing rights first, so the row inserted next is the one that counts.
    // USER is the connected database user.
    db->execute("DELETE FROM KORVA.PERMISSAO_USUARIO WHERE USUARIO = USER");
    db->execute(
        "INSERT INTO KORVA.PERMISSAO_USUARIO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES (USER, 1, 1, 1)");
    // The rights must be stored before the window opens, because the buttons are set while it is
    // being shown.
    naJanela(Value(static_cast<long long>(id)), [&](TF_OrdemCompraDetalhe* d) {
        // Covers both kinds of right: the three request buttons depend on inserting here, as
        // nothing is pending, and btnAtualizaSolicitacao on updating.
        for (const char* nome :
             {"btnIntegracaoNicePlanet", "btnSolicitacaoReceb", "bNovaSolicitacao", "btnAtualizaSolicitacao"}) {
            auto* b = d->findChild<QToolButton*>(nome);
            ASSERT_TRUE(b) << nome;
            EXPECT_FALSE(b->isEnabled()) << nome;
        }
        d->Sessao.MainTable->Cancel();
    });
    EXPECT_EQ(pedidos, 0);
    // Clears the restriction so that it doesn't carry over to tests that need the buttons.
    db->execute("DELETE FROM KORVA.PERMISSAO_USUARIO WHERE USUARIO = USER");
}

// A request stored without an order for the order's property is listed; its
// query from the list ties it to the order and fills the number.
TEST_F(AbasMonitoramentoTeste, AnOrphanRequestIsListedAndItsQueryTiesItToTheOrder) {
    // The row has no order id, so the list can find it just through the property. Its number 987
    // is one the test server can answer.
    db->execute(
        "INSERT INTO KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO (ID_ORDEM_COMPRA_MONITORAMENTO, ID_PROPRIEDADE_RURAL, "
        "ID_SOLICITACAO, DATA_SOLICITACAO, USUARIO_SOLICITACAO, SITUACAO_SOLICITACAO) VALUES (77001, :P, 987, "
        "SYSDATE, 'ANA', 0)",
        {{"P", principal}});
    naJanela(Value(static_cast<long long>(id)), [&](TF_OrdemCompraDetalhe* d) {
        auto* solicitacoes = d->findChild<QTableView*>("grdSolicitacao");
        ASSERT_TRUE(solicitacoes);
        ASSERT_EQ(solicitacoes->model()->rowCount(), 1);
        // Pending requests are looked up by property, so the header button offers a query even
        // though this order never made the request.
        EXPECT_EQ(d->findChild<QToolButton*>("btnIntegracaoNicePlanet")->text(), "Consultar Monitoramento");
        solicitacoes->setCurrentIndex(solicitacoes->model()->index(0, 0));
        // Queries the selected row through the list's button, the path that starts from a request
        // and not from a property.
        d->findChild<QToolButton*>("btnAtualizaSolicitacao")->click();
        // The query filled in the missing order id; from now on the row is listed because of the
        // order itself.
        EXPECT_EQ(one("SELECT ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO WHERE "
                      "ID_ORDEM_COMPRA_MONITORAMENTO = 77001")
                      .toInt(),
                  id);
        EXPECT_EQ(one("SELECT ID_MONITORAMENTO FROM KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO WHERE "
                      "ID_ORDEM_COMPRA_MONITORAMENTO = 77001")
                      .toInt(),
                  4455);
        // The number arrives in the main property's field, since that is the property the request
        // was stored for.
        EXPECT_EQ(d->Sessao.MainTable->FieldByName("NUMERO_MONITORAMENTO_TAC").Value().toText(), "4455");
        EXPECT_EQ(d->findChild<QTableView*>("grdMonitoramento")->model()->rowCount(), 1);
        // The existing request was queried, and no second one was made for the same property.
        EXPECT_EQ(pedidos, 0);
        d->Sessao.MainTable->Cancel();
    });
}

// Without the integration the panel and both tabs are hidden; an order past
// pending shows its numbers read-only.
TEST_F(AbasMonitoramentoTeste, IntegrationOffHidesEverythingAndOnlyPendingEditsTheNumbers) {
    // Changed before the window opens, as the setting is read when it is shown. Switched back
    // below for the second half of the test.
    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_INTEGRACAO_NICEPLANET = 0");
    naJanela(Value(static_cast<long long>(id)), [&](TF_OrdemCompraDetalhe* d) {
        EXPECT_FALSE(abaVisivel(d, "tabMonitoramento"));
        EXPECT_FALSE(abaVisivel(d, "tbPropriedadeRecebimento"));
        EXPECT_TRUE(d->findChild<QWidget*>("pnlNumeroMonitoramentoTac")->isHidden());
    });
    db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_INTEGRACAO_NICEPLANET = 1");
    qint64 aprovada = 0;
    // Tries up to 15 values, from -7 to 7, and stops at the first that gives an approved order, so
    // the test doesn't depend on one exact day in the demo data.
    for (int dias = -7; dias <= 7 && aprovada == 0; ++dias) aprovada = ordem("AP", dias);
    ASSERT_GT(aprovada, 0);
    registro.reset();
    naJanela(Value(static_cast<long long>(aprovada)), [&](TF_OrdemCompraDetalhe* d) {
        EXPECT_TRUE(abaVisivel(d, "tabMonitoramento"));
        // The tabs are visible because the integration is on, yet both number fields are disabled
        // because the order is "AP" and not "PE".
        EXPECT_FALSE(d->findChild<QWidget*>("DBEdtNumeroTAC")->isEnabled());
        EXPECT_FALSE(d->findChild<QWidget*>("edtMonitTacReceb")->isEnabled());
    });
}

// The receiving rancher and property typed on their tab: a non-rancher is
// refused with the information, a blocked property with its reason.
TEST_F(AbasMonitoramentoTeste, ReceivingRancherAndPropertyAreCheckedWhenLeft) {
    // Starts from the receiving property's real owner, so that the rancher and the property
    // entered later belong together.
    const Value dono = one("SELECT ID_ENTIDADE FROM KORVA_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :P",
                           {{"P", recebimento}});
    const Value codigo = one("SELECT CODIGO_ENTIDADE FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :E", {{"E", dono}});
    // Makes sure the owner counts as a rancher; otherwise the accepted case would fail on the demo
    // data and not on the code.
    if (one("SELECT COUNT(*) FROM KORVA_PEC.PECUARISTA WHERE ID_ENTIDADE = :E", {{"E", dono}}).toInt() == 0)
        db->execute("INSERT INTO KORVA_PEC.PECUARISTA (ID_ENTIDADE) VALUES (:E)", {{"E", dono}});
    // The entity must be active, with a null ATIVA counting as active. An inactive one would be
    // stopped by the earlier check, with another message and an Abort.
    const Value outro = one(
        "SELECT MIN(CODIGO_ENTIDADE) FROM KORVA_VEN.ENTIDADE E WHERE NVL(ATIVA, 1) = 1 AND NOT EXISTS (SELECT 1 FROM "
        "KORVA_PEC.PECUARISTA P WHERE P.ID_ENTIDADE = E.ID_ENTIDADE)");
    ASSERT_FALSE(outro.isNull());
    naJanela(Value(static_cast<long long>(id)), [&](TF_OrdemCompraDetalhe* d) {
        auto& t = *d->Sessao.MainTable;
        auto* pecuarista = d->findChild<QWidget*>("edtPecuaristaReceb");
        auto* propriedade = d->findChild<QWidget*>("edtPropriedadeReceb");
        ASSERT_TRUE(pecuarista && propriedade);
        // Runs the handler registered with DefineOnExit directly, so the test doesn't depend on
        // real focus changes, which are unreliable without an active window.
        auto sai = [](QWidget* w) { korva::frame::Protege(korva::frame::OnExitDe(w)); };
        t.Edit();
        t.FieldByName("CODIGO_ENTIDADE_RECEB").SetValue(outro);
        sai(pecuarista);
        EXPECT_EQ(ui.lastMessage(), "O Código selecionado não é um pecuarista válido! ");
        EXPECT_TRUE(t.FieldByName("NOME_ENTIDADE_RECEB").Value().isNull());

        // The same field with a valid rancher: the entity id and the name must now be filled, and
        // the property check below needs that id.
        t.FieldByName("CODIGO_ENTIDADE_RECEB").SetValue(codigo);
        sai(pecuarista);
        EXPECT_EQ(t.FieldByName("ID_ENTIDADE_PROPRIETARIO_RECEB").Value().toInt(), dono.toInt());
        EXPECT_FALSE(t.FieldByName("NOME_ENTIDADE_RECEB").Value().isNull());

        // Dated now, so it is the newest entry and the one the check reads. Type B with situation
        // P is a block that has not been approved.
        db->execute(
            "INSERT INTO KORVA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE (ID_HISTORICO_BLOQUEIO, ID_PROPRIEDADE_RURAL, DATA, "
            "TIPO, SITUACAO_APROVACAO, MOTIVO) VALUES (99001, :P, SYSDATE, 'B', 'P', 'Embargo')",
            {{"P", recebimento}});
        t.FieldByName("ID_PROPRIEDADE_RURAL_RECEB").SetValue(recebimento);
        // Cleared beforehand, so that a null after the refusal proves no description was written.
        t.FieldByName("DESC_PROPRIEDADE_RECEBIMENTO").SetValue(Value());
        sai(propriedade);
        EXPECT_EQ(ui.lastMessage(), "Atenção! Propriedade Rural Bloqueada!\rMotivo: Embargo");
        EXPECT_TRUE(t.FieldByName("DESC_PROPRIEDADE_RECEBIMENTO").Value().isNull());
        // An approved block lets it through.
        db->execute(
            "UPDATE KORVA_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE SET SITUACAO_APROVACAO = 'A' WHERE "
            "ID_HISTORICO_BLOQUEIO = 99001");
        // Nothing but the block's situation changed from P to A, so the different result comes
        // from that test alone.
        sai(propriedade);
        EXPECT_FALSE(t.FieldByName("DESC_PROPRIEDADE_RECEBIMENTO").Value().isNull());
        t.Cancel();
    });
}

// The receipt tab lists the order's receipts and the cattle of the focused one.
TEST_F(AbasMonitoramentoTeste, ReceiptTabListsReceiptsAndTheCattleOfTheFocusedOne) {
    // Picks a received order that really has receipts, since the grids would otherwise be empty
    // and the sums would prove nothing.
    const qint64 recebida = one("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.RECEBIMENTO_GADO WHERE "
                                "ID_ORDEM_COMPRA_GADO IN (SELECT ID_ORDEM_COMPRA_GADO FROM "
                                "KORVA_PEC.ORDEM_COMPRA_GADO WHERE SITUACAO = 'RE' AND ID_LINHA_PRODUCAO = 1)")
                                .toInt();
    ASSERT_GT(recebida, 0);
    // The expected head count is summed from the items of the order's lowest-numbered receipt,
    // which must be the first row of the grid.
    const Value cabecas = one(
        "SELECT SUM(I.QUANTIDADE) FROM KORVA_PEC.ITEM_RECEBIMENTO_GADO I, KORVA_PEC.RECEBIMENTO_GADO R WHERE "
        "I.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO AND R.ID_RECEBIMENTO_GADO = (SELECT MIN(ID_RECEBIMENTO_GADO) "
        "FROM KORVA_PEC.RECEBIMENTO_GADO WHERE ID_ORDEM_COMPRA_GADO = :O)",
        {{"O", recebida}});
    naJanela(Value(static_cast<long long>(recebida)), [&](TF_OrdemCompraDetalhe* d) {
        // Searched for inside the tab's page and not in the whole window, so a grid of the same
        // name elsewhere can't be picked up.
        auto* recebimentos = d->Aba("TabSheet9")->findChild<QTableView*>("DBGrid16");
        auto* gado = d->Aba("TabSheet9")->findChild<QTableView*>("DBGrid17");
        ASSERT_TRUE(recebimentos && gado);
        ASSERT_GE(recebimentos->model()->rowCount(), 1);
        // Columns are found by their header, so their position may change; -1 means not found.
        int quantidade = -1, placa = -1;
        for (int c = 0; c < recebimentos->model()->columnCount(); ++c) {
            const QString h = recebimentos->model()->headerData(c, Qt::Horizontal).toString();
            if (h == "Quantidade") quantidade = c;
            if (h == "Placa") placa = c;
        }
        ASSERT_GE(quantidade, 0);
        EXPECT_FALSE(recebimentos->isColumnHidden(quantidade));
        EXPECT_TRUE(recebimentos->model()->index(0, placa).data().toString().startsWith("QAB-"));
        // EditRole gives the raw value, where the display text could carry number formatting.
        EXPECT_EQ(recebimentos->model()->index(0, quantidade).data(Qt::EditRole).toInt(), cabecas.toInt());
        int soma = 0;
        // No receipt is selected by the test, so the second grid must already follow the first
        // row: its quantities have to add up to the same head count.
        for (int r = 0; r < gado->model()->rowCount(); ++r)
            soma += gado->model()->index(r, 2).data(Qt::EditRole).toInt();
        EXPECT_EQ(soma, cabecas.toInt());
    });
}

}  // namespace
}  // namespace korva::purchase::teste
