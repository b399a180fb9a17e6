// The register's filter dialog over the order list: criteria on the list's
// own captions narrow the orders shown.
#include <gtest/gtest.h>

#include <QToolButton>

#include "db/Dataset.h"
#include "dialogs/C_FiltroGlobal2.h"
#include "dialogs/InstalaFiltros.h"
#include "frame/tests/Modal.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

class FiltroRegistro : public OrdemCompraTeste {};

TEST_F(FiltroRegistro, AnOrderNumberCriterionListsThatOrder) {
    TF_OrdemCompra registro;
    registro.show();
    // The lowest stored number names an order that exists, so an equality criterion can match one
    // row and the count of 1 below has a definite meaning.
    const qint64 numero = one("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO").toInt();
    korva::frame::TF_FiltroGlobal2 dialogo;
    auto& q = *dialogo.Q_Criterio;
    q.Append();
    q.FieldByName("CONECTOR").SetValue("E");
    // CAMPO takes the caption shown in the list, not the column ID_ORDEM_COMPRA_GADO that the
    // number was read from.
    q.FieldByName("CAMPO").SetValue("Número Ordem Compra");
    q.FieldByName("OPERADOR").SetValue("IGUAL");
    q.FieldByName("VALOR1").SetValue(QString::number(numero));
    q.Post();
    dialogo.AplicaCriterios(*registro.MainTable);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join("|").toStdString();
    EXPECT_EQ(registro.MainTable->RecordCount(), 1);
}

TEST_F(FiltroRegistro, ARefusedValueKeepsTheDialogOpenWithItsCriteria) {
    korva::frame::InstalaDialogosFiltro();
    TF_OrdemCompra registro;
    registro.show();
    const qint64 numero = one("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO").toInt();
    bool visto = false;
    // The handler is set before the click on B_Filtro because the dialog is modal. A failed ASSERT
    // inside the lambda leaves only the lambda, so `visto` tells the test body whether the checks
    // were reached.
    korva::frame::teste::QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<korva::frame::TF_FiltroGlobal2*>(w);
        ASSERT_TRUE(d);
        visto = true;
        auto& q = *d->Q_Criterio;
        q.Append();
        q.FieldByName("CONECTOR").SetValue("E");
        q.FieldByName("CAMPO").SetValue("Número Ordem Compra");
        q.FieldByName("OPERADOR").SetValue("IGUAL");
        q.FieldByName("VALOR1").SetValue("três");
        q.Post();
        d->B_OK->click();
        EXPECT_EQ(ui.lastMessage(), "Número Inválido!\n\rO campo Número Ordem Compra aceita apenas números: três");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(q.RecordCount(), 1);
        // The refused row is still the current one, so it is corrected in place. Appending a
        // second criterion would leave "três" in the list beside the valid number, and both are
        // joined by "E".
        q.Edit();
        q.FieldByName("VALOR1").SetValue(QString::number(numero));
        q.Post();
        d->B_OK->click();
        EXPECT_FALSE(d->isVisible());
    });
    registro.B_Filtro->click();
    EXPECT_TRUE(visto);
    EXPECT_EQ(registro.MainTable->RecordCount(), 1);
    // The count alone would also accept a different single order, so the number of the remaining
    // row is compared too.
    EXPECT_EQ(registro.MainTable->FieldByName("Número Ordem Compra").Value().toInt(), numero);
}

}  // namespace
}  // namespace korva::purchase::teste
