// The advances' subjects inside the order's detail window, driven as a user
// would: the advances tab lists the order's advances when chosen, the bank
// accounts tab adds and deletes a link, and the header shows the rancher's
// signature card and opens it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "frame/tests/Modal.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/advances/AbasAdiantamentos.h"
#include "purchase/advances/U_OrdemCompraContaFavorecido.h"
#include "purchase/tests/JanelaDetalheTeste.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

// Prepares one order of rancher 101 with empty advance, account and card tables, so the tests can
// compare exact row counts. Each test creates its own rows and then opens the detail window on
// that order through naJanela.
class AbasAdiantamentos : public JanelaDetalheTeste {
protected:
    void SetUp() override {
        JanelaDetalheTeste::SetUp();
        // The old value is kept for TearDown, and temporary files written during a test go into
        // the test's own folder.
        tmpAntes = qgetenv("TMPDIR");
        qputenv("TMPDIR", dir.path().toUtf8());
        for (const char* t : {"KORVA_PEC.ADIANTAMENTO_COMPRA_GADO", "KORVA_PEC.ACERTO_CONTA_BANCARIA",
                              "KORVA_FIN.CONTA_CORRENTE_ENTIDADE", "KORVA_PEC.PECUARISTA_ASSINATURA"})
            db->execute(std::string("DELETE FROM ") + t);
        id = static_cast<long long>(ordem("PE", 8));
        // The order needs an owner for the accounts and the signature card, and a destination for
        // the card check. Any destination will do, since the header test changes the flag on all
        // of them.
        db->execute(
            "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_ENTIDADE_PROPRIETARIO = 101, ID_DESTINO_ABATE = "
            "(SELECT MIN(ID_DESTINO_ABATE) FROM KORVA_PEC.DESTINO_ABATE) WHERE ID_ORDEM_COMPRA_GADO = :ID",
            {{"ID", id}});
        // Switches on the payee account parameter; the accounts test requires its tab to be
        // visible.
        db->execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET CONTA_BANCARIA_FAVORECIDO = 1");
        RegistraAbasAdiantamentos();
    }
    void TearDown() override {
        // Empty providers replace the ones registered in SetUp, so these tabs do not carry over
        // into tests that run later in the same process.
        for (const char* aba : {"TabSheet5", "tabContaBancaria", "Panel25"}) RegistraProvedorAba(aba, {});
        qputenv("TMPDIR", tmpAntes);
        JanelaDetalheTeste::TearDown();
    }
    // Hides the base version, which also takes the order, so that tests always open the window on
    // this fixture's order.
    void naJanela(const std::function<void(TF_OrdemCompraDetalhe*)>& fn) { JanelaDetalheTeste::naJanela(id, fn); }
    // Returns -1 when the grid or its model is missing, so a renamed grid fails a check for 0 rows
    // instead of passing as an empty one.
    static int linhas(QWidget* aba, const char* grade) {
        auto* g = aba->findChild<QTableView*>(grade);
        return g && g->model() ? g->model()->rowCount() : -1;
    }

    Value id;
    QByteArray tmpAntes;
};

TEST_F(AbasAdiantamentos, TheAdvancesTabListsTheOrdersAdvancesWhenChosen) {
    // The advance is stored before the window opens, so the row seen in the grid can only come
    // from the tab's own reading.
    db->execute(
        "INSERT INTO KORVA_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
        "DATA_PAGAMENTO, VALOR, TIPO, CODIGO_BANCO, DEDUZ_ACERTO_FINAL) VALUES (9001, :ID, :D, 1500, 'D', 341, 1)",
        {{"ID", id}, {"D", dia(0)}});
    naJanela([&](TF_OrdemCompraDetalhe* d) {
        QWidget* aba = d->Aba("TabSheet5");
        ASSERT_TRUE(aba->findChild<QToolButton*>("SpeedButton18"));
        // Choosing the tab is the step under test; the grid and the total are checked only after
        // it.
        d->PageControl2->setCurrentWidget(aba);
        EXPECT_EQ(linhas(aba, "DBGrid15"), 1);
        EXPECT_FALSE(aba->findChild<QLabel*>("lblValorTotal")->text().isEmpty());
    });
}

TEST_F(AbasAdiantamentos, TheAccountsTabAddsAndDeletesALinkAndTheAccountStays) {
    naJanela([&](TF_OrdemCompraDetalhe* d) {
        QWidget* aba = d->Aba("tabContaBancaria");
        ASSERT_TRUE(d->AbaVisivel("tabContaBancaria"));
        d->PageControl2->setCurrentWidget(aba);
        EXPECT_EQ(linhas(aba, "cxGrid3DBBandedTableView1"), 0);
        bool conta = false;
        // The handler must be set before the button is clicked, because the click does not return
        // until the modal window closes. An ASSERT inside it leaves only the lambda, so the conta
        // flag is what proves to the test that the right window appeared.
        korva::frame::teste::QuandoModal([&](QWidget* w) {
            auto* c = qobject_cast<TF_OrdemCompraContaFavorecido*>(w);
            ASSERT_TRUE(c);
            conta = true;
            c->DBEdit3->setText("341");
            c->DBEdit3Exit();
            c->DBEdit4->setText("0123");
            c->DBEdit5->setText("55555");
            // Payee, tax number, account type and person type are left at the defaults set by the
            // dialog's constructor; only bank, branch and account are typed.
            c->B_Grava->click();
        });
        aba->findChild<QToolButton*>("btn_NovoContaBancaria")->click();
        EXPECT_TRUE(conta);
        EXPECT_EQ(linhas(aba, "cxGrid3DBBandedTableView1"), 1);

        // Answering No must keep the row and answering Yes must remove it, so the same button is
        // pressed twice with the answer set before each click.
        ui.answer(korva::ui::Button::No);
        aba->findChild<QToolButton*>("btn_ExcluiContaBancaria")->click();
        EXPECT_EQ(linhas(aba, "cxGrid3DBBandedTableView1"), 1);
        ui.answer(korva::ui::Button::Yes);
        aba->findChild<QToolButton*>("btn_ExcluiContaBancaria")->click();
        EXPECT_EQ(linhas(aba, "cxGrid3DBBandedTableView1"), 0);
    });
    // Deleting removes the link between order and account, while the account saved for entity 101
    // remains and can be used again. The first count needs no filter because SetUp emptied the
    // table.
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.ACERTO_CONTA_BANCARIA").toInt(), 0);
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE WHERE ID_ENTIDADE = 101 AND CONTA = '55555'")
                  .toInt(),
              1);
}

TEST_F(AbasAdiantamentos, TheHeaderShowsTheSignatureCardAndOpensIt) {
    // Destination without the check: neither panel nor button.
    db->execute("UPDATE KORVA_PEC.DESTINO_ABATE SET EXIGE_CONFERENCIA_ASSINATURA = 0");
    naJanela([&](TF_OrdemCompraDetalhe* d) {
        EXPECT_FALSE(d->findChild<QWidget*>("pnlCartaoAssinatura")->isVisible());
        EXPECT_FALSE(d->findChild<QToolButton*>("bVisualizarCartaoAssinatura")->isVisible());
    });

    db->execute("UPDATE KORVA_PEC.DESTINO_ABATE SET EXIGE_CONFERENCIA_ASSINATURA = 1");
    // Changes nothing if the rancher has no row yet, in which case the insert below creates it;
    // either way entity 101 ends up with the id 7001 that the card uses.
    db->execute("UPDATE KORVA_PEC.PECUARISTA SET ID_PECUARISTA = 7001 WHERE ID_ENTIDADE = 101");
    if (one("SELECT COUNT(*) FROM KORVA_PEC.PECUARISTA WHERE ID_ENTIDADE = 101").toInt() == 0)
        db->execute("INSERT INTO KORVA_PEC.PECUARISTA (ID_ENTIDADE, ID_PECUARISTA) VALUES (101, 7001)");
    // The card has no validity date, so it counts as attached and not expired. Two bytes of
    // content are enough, since the shell call is only recorded.
    db->execute(
        "INSERT INTO KORVA_PEC.PECUARISTA_ASSINATURA (ID_PECUARISTA_ASSINATURA, ID_PECUARISTA, DATA_VIGENCIA, "
        "CARTAO_ASSINATURA_NOME, CARTAO_ASSINATURA_ARQUIVO, DATA_INCLUSAO) VALUES (1, 7001, NULL, 'cartao.pdf', :A, "
        ":I)",
        {{"A", db::Blob{'%', 'P'}}, {"I", dia(-1)}});
    registro.reset();  // the register reads the destination's flag afresh
    naJanela([&](TF_OrdemCompraDetalhe* d) {
        auto* painel = d->findChild<QWidget*>("pnlCartaoAssinatura");
        auto* ver = d->findChild<QToolButton*>("bVisualizarCartaoAssinatura");
        EXPECT_TRUE(painel->isVisible());
        EXPECT_EQ(d->findChild<QLabel*>("lblCartaoAssinatura")->text(), "Cartão de Assinatura Anexado");
        ASSERT_TRUE(ver->isVisible());
        EXPECT_LT(ver->x(), d->B_Sair->x()) << "the exit button stays last";
        ver->click();
        // An ASSERT, because back() on an empty list of calls would be undefined behaviour.
        ASSERT_EQ(ui.count(korva::ui::Call::Shell), 1);
        EXPECT_TRUE(ui.calls.back().text.endsWith("cartao.pdf"));
    });
}

}  // namespace
}  // namespace korva::purchase::teste
