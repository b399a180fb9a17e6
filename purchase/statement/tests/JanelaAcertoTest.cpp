// The statement window driven as a user would, and the lots the entry from
// the lot tab or the settlement windows hands it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QTabWidget>
#include <QToolButton>

#include "forms/SaidasFormulario.h"
#include "frame/tests/Modal.h"
#include "purchase/AbaLotesAbate.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/Ganchos.h"
#include "purchase/statement/ImpressaoAcerto.h"
#include "purchase/statement/U_OrdemCompraDetalheRelAdiantamento.h"
#include "purchase/statement/tests/AcertoTeste.h"
#include "purchase/tests/JanelaDetalheTeste.h"
#include "report/Layout.h"
#include "widgets/Controls.h"
#include "widgets/NumEdit.h"

namespace korva::purchase::teste {
namespace {

using acerto::TF_OrdemCompraDetalheRelAdiantamento;

// Drives the statement window and the lot tab against the test database and checks what reaches
// the statement. The window tests set the order, click or type, then read the request back through
// Pedido() or catch the report in the preview output. ListaLotes fills the stored lot list before
// a window is used directly; a window opened through the hook gets that list from the hook. The
// lot tab test swaps the hook for a recorder and looks at the requests the tab builds.
class JanelaAcerto : public AcertoTeste {};

TEST_F(JanelaAcerto, TheAdvanceBoxStartsWithTheSettlementsAdvanceAndThePreviewShowsTheStatement) {
    std::vector<int> paginas;
    std::vector<QString> titulos;
    // Takes the place of the preview: the callback lays the report out and keeps its title and
    // page count, so the vector sizes tell how often a report got that far.
    korva::frame::SaidasFormulario saidas;
    saidas.visualiza = [&](korva::report::Report& r) {
        titulos.push_back(r.title);
        paginas.push_back(korva::report::layout(r).pageCount());
    };
    korva::frame::DefineSaidasFormulario(saidas);
    acerto::ListaLotes({9101, 9102});
    TF_OrdemCompraDetalheRelAdiantamento j;
    j.vORDEM_COMPRA = static_cast<double>(idOrdem);
    // 0 asks for one statement per lot, which is why the group is looked up under lot 9101 further
    // down and two lots give two pages.
    j.vIMPRIME_RECIBO_UNICO = 0;
    j.show();
    EXPECT_TRUE(j.CheckBoxAdiantamento->isChecked());
    EXPECT_DOUBLE_EQ(j.EditAdiantamento->Value(), 10000);
    EXPECT_EQ(j.vINFORMA_ADTO, 1);
    if (qEnvironmentVariableIsSet("KORVA_KEEP_PDF")) {
        QCoreApplication::processEvents();
        j.grab().save(qEnvironmentVariable("KORVA_KEEP_PDF") + QStringLiteral("/janela_acerto.png"));
    }

    // Unticked: no typed advance, read only; the settlements' advance is deducted.
    j.CheckBoxAdiantamento->setChecked(false);
    EXPECT_DOUBLE_EQ(j.EditAdiantamento->Value(), 0);
    EXPECT_TRUE(j.EditAdiantamento->isReadOnly());
    EXPECT_EQ(j.vINFORMA_ADTO, 0);
    // Ticked again with 0: the statement deducts no advance.
    j.CheckBoxAdiantamento->setChecked(true);
    EXPECT_FALSE(j.EditAdiantamento->isReadOnly());
    // A typed 0 and no typed advance both show 0 in the box; informaAdiantamento keeps them apart.
    // With it true, the typed 0 replaces the settlement's 10000.
    const auto p = j.Pedido();
    EXPECT_TRUE(p.informaAdiantamento);
    EXPECT_EQ(acerto::PreparaRelatorioAcerto(*db, p).b.grupos.at(9101).adiantamento, Money());

    j.B_Visualiza->click();
    ASSERT_EQ(paginas.size(), 1u) << ui.lastMessage().toStdString();
    // One statement per lot, each on its own page.
    EXPECT_EQ(paginas[0], 2);
    EXPECT_EQ(titulos[0], QStringLiteral("Acerto da Ordem de Compra %1").arg(idOrdem));

    // An unknown company layout says so instead of showing nothing.
    layout("X");
    j.B_Visualiza->click();
    EXPECT_EQ(paginas.size(), 1u);
    EXPECT_TRUE(ui.lastMessage().startsWith("Não há layout de acerto")) << ui.lastMessage().toStdString();

    // Sending is tried with the layout still X and No ready for whatever question comes up; the
    // empty table shows that no notification was written.
    ui.answer(ui::Button::No);
    j.B_Envia->click();
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA.NOTIFICACAO").toInt(), 0);
}

// The typed advance reaches the statement digit for digit: read through a
// double, 9999999999999,99 would come back as 9999999999999,9902.
TEST_F(JanelaAcerto, TheTypedAdvanceIsDeductedExactly) {
    acerto::ListaLotes({9101, 9102});
    TF_OrdemCompraDetalheRelAdiantamento j;
    j.vORDEM_COMPRA = static_cast<double>(idOrdem);
    j.show();
    for (const char* digitado : {"9999999999999,99", "0,07", "1234,5"}) {
        SCOPED_TRACE(digitado);
        j.EditAdiantamento->setText(QString::fromLatin1(digitado));
        // Summing over the groups makes the check hold for one statement or one per lot. 0,07
        // cannot be halved in whole cents, so it also shows that sharing the advance loses
        // nothing.
        Money deduzido;  // shared among the statement's lots
        for (const auto& [lote, g] : acerto::PreparaRelatorioAcerto(*db, j.Pedido()).b.grupos)
            deduzido += g.adiantamento;
        EXPECT_EQ(deduzido, *Money::parse(digitado));
    }
}

TEST_F(JanelaAcerto, TheLotsToPrintFollowTheCurrentLotOrTheChosenOnes) {
    db->execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA) VALUES "
        "(9103, :O, 43, 3)",
        {{"O", idOrdem}});
    // Settlement 9500 (lots 9101 and 9102) open, so its lots go together.
    db->execute("UPDATE KORVA_PEC.ACERTO SET SITUACAO_ACERTO = 'A' WHERE ID_ACERTO = 9500");
    // Without the single receipt the chosen lots are ignored and the current lot brings its open
    // settlement: 9102 gives 9101 and 9102, while 9103, which has none, gives itself. With it, two
    // or more entries count as a choice: 9103 and 9101 also bring 9102, and the result is sorted.
    // 9103 twice counts as two entries, so it does not widen to the whole order, and it comes out
    // once.
    struct Caso {
        bool unico;
        double atual;
        std::vector<double> escolhidos;
        std::vector<double> esperado;
    } casos[] = {
        {false, 9102, {}, {9101, 9102}},
        {false, 9103, {9101, 9103}, {9103}},
        {true, 9103, {9103}, {9101, 9102, 9103}},  // at most one chosen: every lot of the order
        {true, 9101, {9103, 9101}, {9101, 9102, 9103}},
        {true, 9103, {9103, 9103}, {9103}},
    };
    for (const auto& c : casos) {
        PedidoImpressaoAcerto p;
        p.idOrdemCompra = static_cast<double>(idOrdem);
        p.idLoteAtual = c.atual;
        p.lotesSelecionados = c.escolhidos;
        p.reciboUnico = c.unico;
        EXPECT_EQ(acerto::LotesParaImprimir(p), c.esperado) << c.unico << " " << c.atual;
    }
}

TEST_F(JanelaAcerto, TheHookOpensTheWindowForTheOrderWithItsLotsListed) {
    acerto::InicializaImpressaoAcerto();
    // The destructor removes the hook on every way out of the test, a failed assertion included,
    // so it does not stay installed for later tests.
    struct Restaura {
        ~Restaura() { InstalaImpressaoAcerto(nullptr); }
    } restaura;
    PedidoImpressaoAcerto p;
    p.idOrdemCompra = static_cast<double>(idOrdem);
    p.idLoteAtual = 9102;
    p.reciboUnico = false;
    p.aliquotaFunrural = 2.3;
    // The expectations inside the handler do not run if no window opens; this flag makes that case
    // fail.
    bool abriu = false;
    korva::frame::teste::QuandoModal([&](QWidget* w) {
        auto* j = qobject_cast<TF_OrdemCompraDetalheRelAdiantamento*>(w);
        ASSERT_TRUE(j);
        abriu = true;
        EXPECT_EQ(j->vORDEM_COMPRA, static_cast<double>(idOrdem));
        EXPECT_EQ(j->vIMPRIME_RECIBO_UNICO, 0);
        EXPECT_DOUBLE_EQ(j->vALIQUOTA_FUNRURAL, 2.3);
        // The settlement of 9102 is closed here, so the hook lists that lot alone: one row, number
        // 9102.
        EXPECT_EQ(one("SELECT COUNT(*) || '-' || MIN(NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1").toQString(),
                  QStringLiteral("1-9102"));
    });
    impressaoAcerto().Imprime(p);
    EXPECT_TRUE(abriu);
}

// The lot tab of a settled demo order asks for the statement of its focused lot.
class AbaLotesAcerto : public JanelaDetalheTeste {
protected:
    struct Registra : ImpressaoAcerto {
        // Points at the fixture's vector because the recorder itself is handed over to the hook.
        // The vector must outlive it, so TearDown removes the hook before the fixture goes away.
        std::vector<PedidoImpressaoAcerto>* pedidos;
        void Imprime(const PedidoImpressaoAcerto& p) override { pedidos->push_back(p); }
    };
    void SetUp() override {
        JanelaDetalheTeste::SetUp();
        InicializaAbaLotesAbate();
        auto r = std::make_unique<Registra>();
        r->pedidos = &pedidos;
        InstalaImpressaoAcerto(std::move(r));
    }
    void TearDown() override {
        InstalaImpressaoAcerto(nullptr);
        RegistraProvedorAba(QStringLiteral("TabSheet4"), {});
        JanelaDetalheTeste::TearDown();
    }
    std::vector<PedidoImpressaoAcerto> pedidos;
};

TEST_F(AbaLotesAcerto, PrintSettlementAsksForTheFocusedLotOrForOneStatementOfTheChosenLots) {
    const auto ordem = one("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ACERTO WHERE CANCELADO = 0");
    const auto lote =
        one("SELECT MIN(ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", ordem}});
    naJanela(ordem, [&](TF_OrdemCompraDetalhe* d) {
        QWidget* aba = d->Aba("TabSheet4");
        d->PageControl2->setCurrentWidget(aba);
        auto* grade = aba->findChild<korva::widgets::CxGrid*>("cxGrid2");
        auto* imprime = aba->findChild<QToolButton*>("SpeedButton5");
        auto* unico = aba->findChild<QCheckBox*>("cbxReciboUnico");
        ASSERT_TRUE(grade && imprime && unico);
        ASSERT_GE(grade->model()->rowCount(), 1);
        // Setting the current cell is enough for the first click, which asks for the focused lot.
        // The single receipt takes the selected rows, hence the selectRow before the second click.
        grade->setCurrentIndex(grade->model()->index(0, 1));
        EXPECT_TRUE(imprime->isEnabled());
        // In Qt a page's parent is the tab widget's inner stack, and the stack's parent is the tab
        // widget, so the walk looks two parents up from each widget.
        if (qEnvironmentVariableIsSet("KORVA_KEEP_PDF")) {
            // Every tab holding the page made current, as a user would click them.
            for (QWidget* w = aba; w && w != d; w = w->parentWidget())
                if (auto* abas =
                        qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                    abas->setCurrentWidget(w);
            d->grab().save(qEnvironmentVariable("KORVA_KEEP_PDF") + QStringLiteral("/aba_lotes.png"));
        }
        imprime->click();
        unico->setChecked(true);
        grade->selectRow(0);
        imprime->click();
    });
    ASSERT_EQ(pedidos.size(), 2u) << ui.lastMessage().toStdString();
    EXPECT_EQ(pedidos[0].idOrdemCompra, ordem.toDouble());
    EXPECT_EQ(pedidos[0].idLoteAtual, lote.toDouble());
    EXPECT_FALSE(pedidos[0].reciboUnico);
    EXPECT_FALSE(pedidos[0].possuiContrato);
    EXPECT_TRUE(pedidos[1].reciboUnico);
    // One chosen lot is passed on as it is; widening it to every lot of the order is left to
    // LotesParaImprimir.
    EXPECT_EQ(pedidos[1].lotesSelecionados, std::vector<double>{lote.toDouble()});
}

}  // namespace
}  // namespace korva::purchase::teste
