#include <gtest/gtest.h>

#include <QToolButton>

#include "frame/tests/Modal.h"
#include "purchase/AbaLotesAbate.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/U_OrdemCompra.h"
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

}  // namespace
}  // namespace korva::purchase::teste
