/*
 * Drives the lot tab of a purchase order from outside, clicking buttons in real windows and
 * reading what they show. The order window is modal, so the click that opens it returns after the
 * window has closed; the steps inside are armed beforehand, with QuandoModal for the order window
 * and QuandoJanela for those opened from it. Handlers write into locals of the test body, which
 * are checked after the outer click returns. One test reaches the preview and the settlement
 * windows, the other compares the previewed text and the saved PDF with the database.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "dialogs/U_Preview.h"
#include "frame/tests/Modal.h"
#include "purchase/AbaLotesAbate.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/settlement/AbaAcerto.h"
#include "purchase/settlement/U_Acerto.h"
#include "purchase/settlement/U_AcertoDetalhe.h"
#include "purchase/tests/OrdemCompraTeste.h"
#include "widgets/Controls.h"

namespace korva::purchase::teste {
namespace {

using korva::db::Value;

// Runs `fn` on the next modal window of class T once it shows (windows of
// other classes that are modal meanwhile are left alone), then closes it.
template <class T>
void QuandoJanela(std::function<void(T*)> fn) {
    // Polls every 2 ms until the wanted window is active, so it has to be armed before the click
    // that opens the window, which blocks. The lambda holds t and fn by copy because this function
    // has returned by the time the timer fires.
    auto* t = new QTimer;
    t->setInterval(2);
    QObject::connect(t, &QTimer::timeout, [t, fn] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        // Stopped before fn runs, since fn may open another window whose event loop would let the
        // timer fire again. deleteLater keeps the timer, and the fn stored in its connection,
        // alive until fn has returned.
        t->stop();
        t->deleteLater();
        fn(w);
        if (w->isVisible()) w->done(QDialog::Accepted);
    });
    t->start();
}

class AbaAcertoTeste : public OrdemCompraTeste {
protected:
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        InicializaAbaLotesAbate();
        InicializaAbaAcerto();
        registro = std::make_unique<TF_OrdemCompra>();
        registro->show();
    }
    // The window is destroyed while the base fixture is still up; then TabSheet4 gets an empty
    // provider, so the registration does not outlast the test.
    void TearDown() override {
        registro.reset();
        RegistraProvedorAba(QStringLiteral("TabSheet4"), {});
        OrdemCompraTeste::TearDown();
    }
    std::unique_ptr<TF_OrdemCompra> registro;
};

// A calculated order of the demo: its weighed lot, its settlement and the settlement's payment forms.
TEST_F(AbaAcertoTeste, LotPanelPrintsTheSlaughterListAndOpensTheSettlements) {
    // MAX settles on one order when several qualify.
    const qint64 id = one("SELECT MAX(A.ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ACERTO A JOIN KORVA_PEC.ORDEM_COMPRA_GADO "
                          "O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO WHERE A.SITUACAO_ACERTO = 'C' AND "
                          "O.SITUACAO = 'AC' AND O.DATA_ABATE >= :D",
                          {{"D", dia(-14)}})
                          .toInt();
    ASSERT_GT(id, 0);
    ASSERT_TRUE(registro->MainTable->Locate("Número Ordem Compra", {Value(static_cast<long long>(id))}));
    db->execute("UPDATE KORVA.CONFIG_KORVA SET LAYOUT_ROMANEIO_ORDEM_COMPRA = 'layout_h'");
    bool previa = false;
    int acertos = -1, formas = -1, botoesExtrato = -1;
    bool visto = false;
    korva::frame::teste::QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<TF_OrdemCompraDetalhe*>(w);
        ASSERT_TRUE(d);
        visto = true;
        auto* grade = d->Aba("TabSheet4")->findChild<korva::widgets::CxGrid*>("cxGrid2");
        auto* imprime = d->findChild<QToolButton*>("SpeedButton3");
        auto* acerto = d->findChild<QToolButton*>("btnAcerto");
        // A failed ASSERT leaves just this lambda, not the test, which is why visto and the counts
        // are checked again after the outer click.
        ASSERT_TRUE(grade && imprime && acerto);
        botoesExtrato = d->findChildren<QToolButton*>("SpeedButton5").size();
        ASSERT_GE(grade->model()->rowCount(), 1);
        grade->setCurrentIndex(grade->model()->index(0, 1));
        EXPECT_TRUE(imprime->isEnabled());
        EXPECT_TRUE(acerto->isEnabled());

        QuandoJanela<korva::frame::TF_Preview>([&](korva::frame::TF_Preview*) { previa = true; });
        imprime->click();
        ASSERT_TRUE(previa) << ui.messages().join('|').toStdString();

        // Handlers nest in the order the windows open: the list is armed before btnAcerto is
        // clicked, the detail before B_AlteraClick. The counts are read while the windows are
        // still open.
        QuandoJanela<TF_Acerto>([&](TF_Acerto* lista) {
            acertos = lista->MainTable->RecordCount();
            QuandoJanela<TF_AcertoDetalhe>(
                [&](TF_AcertoDetalhe* detalhe) { formas = detalhe->Q_FormaPagamento.RecordCount(); });
            lista->B_AlteraClick();
        });
        acerto->click();
        d->close();
    });
    registro->findChild<QToolButton*>("B_Altera")->click();
    EXPECT_TRUE(visto);
    EXPECT_EQ(botoesExtrato, 1);  // the statement's button is the lot list's own
    EXPECT_TRUE(previa) << ui.messages().join('|').toStdString();
    EXPECT_EQ(acertos, 1);
    EXPECT_EQ(formas, 2);  // the demo pays each settlement in two forms
}

// The demo's order 5 in the demo's text layout: the list opens in the preview,
// whose pages are the lot's weighings, and is saved as a PDF without any printer.
TEST_F(AbaAcertoTeste, TheWeighingListOfOrderFiveIsPreviewedAndSavedToAFile) {
    ASSERT_TRUE(registro->MainTable->Locate("Número Ordem Compra", {Value(5LL)}));
    // The weights come from the lowest lot id that has weighings, while the window prints the
    // first grid row; the test relies on both being the same lot.
    const Value lote =
        one("SELECT MIN(L.ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE L WHERE L.ID_ORDEM_COMPRA_GADO = 5 "
            "AND EXISTS (SELECT 1 FROM KORVA_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = "
            "L.ID_LOTE_ABATE)");
    ASSERT_FALSE(lote.isNull());
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("romaneio_oc5");
    int paginas = 0;
    QString texto;
    bool visto = false;
    korva::frame::teste::QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<TF_OrdemCompraDetalhe*>(w);
        ASSERT_TRUE(d);
        visto = true;
        auto* grade = d->Aba("TabSheet4")->findChild<korva::widgets::CxGrid*>("cxGrid2");
        auto* imprime = d->findChild<QToolButton*>("SpeedButton3");
        ASSERT_TRUE(grade && imprime);
        ASSERT_GE(grade->model()->rowCount(), 1);
        grade->setCurrentIndex(grade->model()->index(0, 1));
        QuandoJanela<korva::frame::TF_Preview>([&](korva::frame::TF_Preview* p) {
            paginas = p->ppViewer1->pageCount();
            // The line break after each text keeps neighbouring pieces from joining into a number
            // that was not printed, such as 12 and 0,50 into 120,50.
            if (const auto* doc = p->ppViewer1->document())
                for (const auto& pagina : doc->pages)
                    for (const auto& op : pagina.ops) texto += op.text + '\n';
            // The answer is queued first because the file name is asked for during the click. It
            // carries no extension; the file is later opened with .pdf added.
            ui.answerFile(arquivo);
            p->B_SalvaPdf->click();
        });
        imprime->click();
        d->close();
    });
    registro->findChild<QToolButton*>("B_Altera")->click();
    ASSERT_TRUE(visto);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
    // No print dialog was needed to see the list.
    EXPECT_EQ(ui.count(korva::ui::Call::Print), 0);
    EXPECT_GE(paginas, 1);
    // Without this count a lot with no weighings would pass, as the loop below would check
    // nothing.
    const int carcacas =
        one("SELECT COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L", {{"L", lote}}).toInt();
    ASSERT_GT(carcacas, 0);
    // Every carcass weight of the lot is on the pages.
    auto pesos = db->query("SELECT PESO1 FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L", {{"L", lote}});
    while (pesos.next()) {
        // PESO1 is put in the form the pages use, two decimals and a comma: 120.5 becomes 120,50.
        const QString peso = QString::number(pesos.value(0).toDouble(), 'f', 2).replace('.', ',');
        EXPECT_TRUE(texto.contains(peso)) << peso.toStdString();
    }
    QFile pdf(arquivo + ".pdf");
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    EXPECT_GT(pdf.size(), 1000);
}

}  // namespace
}  // namespace korva::purchase::teste
