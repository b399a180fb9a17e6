#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <vector>

#include "forms/SaidaControle.h"
#include "frame/Guarda.h"
#include "frame/tests/Modal.h"
#include "purchase/AbaLotesAbate.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/U_OrdemCompraAlteraEscalaAbate.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/tests/OrdemCompraTeste.h"
#include "widgets/Controls.h"

namespace korva::purchase::teste {
namespace {

using korva::db::Value;
using korva::ui::Button;

class AbaLotesTeste : public OrdemCompraTeste {
protected:
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        InicializaAbaLotesAbate();
        db->execute("UPDATE KORVA_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = 1 WHERE CODIGO_EMPRESA = 1");
        registro = std::make_unique<TF_OrdemCompra>();
        registro->show();
    }
    void TearDown() override {
        registro.reset();
        RegistraProvedorAba(QStringLiteral("TabSheet4"), {});
        OrdemCompraTeste::TearDown();
    }
    std::unique_ptr<TF_OrdemCompra> registro;
};

// The received order: a weighed lot and an empty lot cancelled for invoicing.
TEST_F(AbaLotesTeste, LotGridShowsTheOrdersLotsAndReturnsTheCancelledOneAfterAsking) {
    const qint64 id = ordem("RE", -4);
    const qint64 cancelado =
        one("SELECT ID_LOTE_ABATE FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O AND SITUACAO = 'C'",
            {{"O", id}})
            .toInt();
    ASSERT_TRUE(registro->MainTable->Locate("Número Ordem Compra", {Value(static_cast<long long>(id))}));
    bool visto = false;
    korva::frame::teste::QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<TF_OrdemCompraDetalhe*>(w);
        ASSERT_TRUE(d);
        visto = true;
        auto* grade = d->Aba("TabSheet4")->findChild<korva::widgets::CxGrid*>("cxGrid2");
        auto* cancela = d->findChild<QToolButton*>("btnCancelaLote");
        auto* retorna = d->findChild<QToolButton*>("btnRetornaLote");
        ASSERT_TRUE(grade && cancela && retorna);
        ASSERT_EQ(grade->model()->rowCount(), 2);

        // The weighed lot has heads: cancel shown but not allowed.
        grade->setCurrentIndex(grade->model()->index(0, 1));
        EXPECT_FALSE(cancela->isHidden());
        EXPECT_TRUE(retorna->isHidden());
        EXPECT_FALSE(cancela->isEnabled());

        grade->setCurrentIndex(grade->model()->index(1, 1));
        EXPECT_TRUE(cancela->isHidden());
        EXPECT_FALSE(retorna->isHidden());
        ASSERT_TRUE(retorna->isEnabled());
        ui.answer(Button::No);
        retorna->click();
        EXPECT_EQ(
            one("SELECT SITUACAO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", cancelado}}).toText(),
            "C");
        ui.answer(Button::Yes);
        retorna->click();
        EXPECT_EQ(ui.lastMessage(), "Confirma o retono do Lote " + QString::number(cancelado) + "?");
        EXPECT_EQ(
            one("SELECT SITUACAO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", cancelado}}).toText(),
            "A");
        // The list was reopened: the returned lot now offers the cancel button.
        ASSERT_EQ(grade->model()->rowCount(), 2);
        grade->setCurrentIndex(grade->model()->index(1, 1));
        EXPECT_FALSE(cancela->isHidden());
        EXPECT_TRUE(retorna->isHidden());
        d->close();
    });
    registro->findChild<QToolButton*>("B_Altera")->click();
    EXPECT_TRUE(visto);
}

// The European-Union flag is ticked in the grid only for a lot whose property
// is enabled, and stored at once; the settlement note is stored when its memo
// is left; the schedule button opens the day's schedule and reads the lots again.
TEST_F(AbaLotesTeste, LotFlagsAreStoredAtOnceAndTheScheduleOpensFromTheList) {
    const qint64 id = ordem("RE", -4);
    db->execute("UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET HABILITADO_UE = 1");
    db->execute("UPDATE KORVA_PEC.LOTE_ABATE SET HABILITADO_UE = 0 WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", id}});
    ASSERT_TRUE(registro->MainTable->Locate("Número Ordem Compra", {Value(static_cast<long long>(id))}));
    // A column of the order's lot at a place of the list (by slaughter order).
    auto lote = [&](const char* coluna, int linha) {
        db::Cursor c = db->query(std::string("SELECT ") + coluna +
                                     " FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O ORDER BY SEQUENCIA",
                                 {{"O", id}});
        for (int i = 0; i <= linha; ++i) EXPECT_TRUE(c.next());
        return c.value(0);
    };
    bool visto = false;
    korva::frame::teste::QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<TF_OrdemCompraDetalhe*>(w);
        ASSERT_TRUE(d);
        visto = true;
        QWidget* aba = d->Aba("TabSheet4");
        auto* grade = aba->findChild<korva::widgets::CxGrid*>("cxGrid2");
        auto* memo = aba->findChild<QPlainTextEdit*>("DBMemo2");
        ASSERT_TRUE(grade && memo);
        int ue = -1;
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            if (grade->model()->headerData(c, Qt::Horizontal).toString() == "Habilitado União Européia") ue = c;
        ASSERT_GE(ue, 0);
        const QModelIndex celula = grade->model()->index(0, ue);
        ASSERT_TRUE(celula.flags() & Qt::ItemIsUserCheckable);
        EXPECT_EQ(celula.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        ASSERT_TRUE(grade->model()->setData(celula, Qt::Checked, Qt::CheckStateRole));
        EXPECT_EQ(lote("HABILITADO_UE", 0).toInt(), 1);
        EXPECT_EQ(grade->model()->index(0, ue).data(Qt::CheckStateRole).toInt(), Qt::Checked);

        // The note of the focused lot, stored when the memo is left.
        grade->setCurrentIndex(grade->model()->index(1, 1));
        memo->setPlainText("Descontar frete");
        korva::frame::Protege(korva::frame::OnExitDe(memo));
        EXPECT_EQ(lote("OBSERVACOES_ACERTO", 1).toText(), "Descontar frete");
        EXPECT_TRUE(lote("OBSERVACOES_ACERTO", 0).isNull());
        grade->setCurrentIndex(grade->model()->index(0, 1));
        EXPECT_TRUE(memo->toPlainText().isEmpty());

        // The schedule window over the order's day; the list is read again after it.
        db->execute("UPDATE KORVA_PEC.LOTE_ABATE SET SITUACAO = 'C' WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", id}});
        // The schedule shows itself from its show event: wait for it on top.
        // The button and the grid's pop-up item "&Detalhe" both open it.
        auto* detalhe = grade->findChild<QAction*>("Detalhes1");
        ASSERT_TRUE(detalhe);
        EXPECT_EQ(detalhe->text(), "&Detalhe");
        for (const std::function<void()>& abre : std::vector<std::function<void()>>{
                 [&] { aba->findChild<QToolButton*>("SpeedButton39")->click(); }, [&] { detalhe->trigger(); }}) {
            bool escala = false;
            auto* espera = new QTimer(d);
            espera->setInterval(2);
            QObject::connect(espera, &QTimer::timeout, [&, espera] {
                auto* e = qobject_cast<TF_OrdemCompraAlteraEscalaAbate*>(QApplication::activeModalWidget());
                if (!e || !e->isVisible()) return;
                espera->stop();
                escala = true;
                EXPECT_EQ(e->windowTitle(), "Altera Escala de Abate");
                e->close();
            });
            espera->start();
            abre();
            EXPECT_TRUE(escala) << ui.messages().join("|").toStdString();
        }
        const int situacao = [&] {
            for (int c = 0; c < grade->model()->columnCount(); ++c)
                if (grade->model()->headerData(c, Qt::Horizontal).toString() == "Cancelado") return c;
            return -1;
        }();
        EXPECT_EQ(grade->model()->index(0, situacao).data().toString(), "Sim");

        // A lot whose property is not enabled keeps its flag.
        db->execute("UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET HABILITADO_UE = 0");
        d->PageControl2->setCurrentWidget(d->Aba("TabSheet2"));
        d->PageControl2->setCurrentWidget(d->Aba("TabSheet12"));
        d->pgContratos->setCurrentWidget(aba);
        EXPECT_FALSE(grade->model()->index(0, ue).flags() & Qt::ItemIsUserCheckable);
        d->close();
    });
    registro->findChild<QToolButton*>("B_Altera")->click();
    EXPECT_TRUE(visto);
}

}  // namespace
}  // namespace korva::purchase::teste
