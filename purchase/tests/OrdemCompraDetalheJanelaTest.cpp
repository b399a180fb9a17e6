// The detail window driven as a user does on the demo database: the header's
// property change, the save's questions, the "Geral" check boxes and the
// locks the window applies from its rules.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFocusEvent>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "forms/SaidaControle.h"
#include "frame/tests/Modal.h"
#include "purchase/U_Justificativas.h"
#include "purchase/tests/JanelaDetalheTeste.h"
#include "widgets/DataControls.h"
#include "widgets/ExtendedEditors.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

// Enters a data edit, types over its text and leaves it, as a user does.
void digita(korva::widgets::DBEdit* e, const QString& texto) {
    // The focus event is sent straight to the edit, so it goes through its entry handling even
    // when the test window holds no real keyboard focus.
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(e, &entra);
    e->clear();
    QTest::keyClicks(e, texto);
    // commit() passes the typed text on through the edit's link. If it is refused, the ASSERT
    // returns from digita alone: the exit handler below is skipped and the calling test carries on
    // with its next line.
    ASSERT_TRUE(e->link()->commit());
    // No focus-out event is sent here, so the edit's exit handler is looked up and called by hand.
    // An edit without one gives an empty function, which the test skips.
    if (auto saida = korva::frame::OnExitDe(e)) saida();
}

// Drives the detail window on one 'PE' order. The window's dataset and the stored row are read by
// separate means: tests look at d->Sessao.MainTable for what the user sees and at coluna for what
// reached the database, so an unsaved edit can be told from a saved one.
class DetalheJanela : public JanelaDetalheTeste {
protected:
    void SetUp() override {
        JanelaDetalheTeste::SetUp();
        id = static_cast<long long>(ordem("PE", 8));  // rancher 101, property 1 (MS)
        // A second property of the same rancher, in Pará.
        db->execute(
            "INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP, NUMERO_CAR) "
            "VALUES (61, 101, 'Fazenda Beira Rio', '68500-000', 'PA-1504208-0011223344556677889900AABBCCDDEEFF')");
    }
    // The text goes into the SELECT as it stands, so it may be a whole expression, such as several
    // columns joined with ||, and one comparison can then cover them all. The order's number is
    // bound as a parameter.
    Value coluna(const char* c) {
        return one(std::string("SELECT ") + c + " FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
                   {{"ID", id}});
    }
    // Kept as a db::Value so that it can be bound directly in the statements below. SetUp fills it
    // after the base class has run, and before that it names no order.
    Value id;
};

// The same edit is saved twice. After No, the window's row holds 61 while the order and the
// receipt still hold 1; after Yes, both hold 61. The question comes again at the second save,
// hence the count of 2.
TEST_F(DetalheJanela, PropertyChangeWithReceiptsAsksAndNoKeepsEverything) {
    // The receipt starts with the order's present property, 1, so its own column later shows
    // whether the save reached the receipts as well as the order.
    db->execute(
        "INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, "
        "ID_ENTIDADE_PROPRIETARIO, PECUARISTA_PRINCIPAL) VALUES (9901, :ID, 1, 101, 0)",
        {{"ID", id}});
    // A lambda, because the receipt must be read afresh after each answer.
    const auto recebimento = [&] {
        return one("SELECT ID_PROPRIEDADE_RURAL FROM KORVA_PEC.RECEBIMENTO_GADO WHERE ID_RECEBIMENTO_GADO = 9901");
    };
    const QString pergunta = QStringLiteral(
        "Será necessário atualizar o Pecuarista e/ou Propriedade em todos os Recebimentos e Notas Fiscais desta "
        "Ordem de Compra. Deseja continuar?");
    naJanela(id, [&](TF_OrdemCompraDetalhe* d) {
        digita(d->DBEdit3, "61");
        // The answer is set before the click because the question is asked while click() is still
        // running.
        ui.answer(korva::ui::Button::No);
        d->B_Grava->click();
        EXPECT_EQ(ui.messages().count(pergunta), 1);
        EXPECT_EQ(d->Sessao.MainTable->State(), db::DatasetState::Edit) << "the row keeps the user's values";
        EXPECT_EQ(d->Sessao.MainTable->FieldByName("ID_PROPRIEDADE_RURAL").Value(), Value(61));
        EXPECT_EQ(coluna("ID_PROPRIEDADE_RURAL"), Value(1));
        EXPECT_EQ(recebimento(), Value(1));

        ui.answer(korva::ui::Button::Yes);
        d->B_Grava->click();
        EXPECT_EQ(ui.messages().count(pergunta), 2);
        EXPECT_EQ(coluna("ID_PROPRIEDADE_RURAL"), Value(61));
        EXPECT_EQ(recebimento(), Value(61));
    });
}

// Two rounds over the same order: with the parameters at 0 the four flags are hidden and nothing
// is saved, with 1 they are shown, clicked and stored. The query after the loop therefore reads
// what the second round saved.
TEST_F(DetalheJanela, GeralFlagsFollowTheParametersAndAreStored) {
    struct Caso {
        int parametro;  // every parameter that shows a flag
        bool visivel;
    };
    for (const Caso c : {Caso{0, false}, Caso{1, true}}) {
        // One named parameter fills all the columns of both updates, so the flags are switched
        // together. The updates come before the window is used, so that its rules meet the new
        // values.
        const db::Params p{{"V", c.parametro}};
        db->execute(
            "UPDATE KORVA_PEC.PARAMETROS SET IMPRIME_DESPESAS_ACESSORIAS_OC = :V, IMPRIMIR_ETIQUETA_COURO_P1 = :V", p);
        db->execute(
            "UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VISUALIZA_COMPRA_TRANSFERENCIA = :V, PROGRAMA_BONUS = :V",
            p);
        naJanela(id, [&](TF_OrdemCompraDetalhe* d) {
            SCOPED_TRACE(c.parametro);
            // isVisible() is true only if the parents are shown too, so the round with 1 also
            // requires the page holding these boxes to be in front.
            for (QWidget* w : std::initializer_list<QWidget*>{d->DBCheckBox1, d->DBCheckDesconsideraDespesaAcessoria,
                                                              d->DBCheckBox5, d->DBCheckBoxEtiquetaCouro})
                EXPECT_EQ(w->isVisible(), c.visivel) << w->objectName().toStdString();
            EXPECT_TRUE(d->DBCheckBox2->isVisible());
            EXPECT_TRUE(d->DBCheckDesconsideraDespesaAcessoria->isEnabled()) << "no settlement yet";
            // This leaves the lambda, not the loop: the hidden round ends without a click or a
            // save, and the next round follows.
            if (!c.visivel) return;
            // DBCheckRastreado is clicked with the other four but must end up different: they are
            // stored as 1, while the traced flag is still expected to be 0.
            for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
                     d->DBCheckBox1, d->DBCheckDesconsideraDespesaAcessoria, d->DBCheckBox5, d->DBCheckBoxEtiquetaCouro,
                     d->DBCheckRastreado})
                b->click();
            d->DBCheckBox2->click();  // weighed on the truck scale by default: now not
            // The edit is found by its object name, so renaming the widget breaks this test when
            // it runs, not when it is compiled.
            digita(d->findChild<korva::widgets::DBEdit*>("DBEditQuantidadeCaminhao"), "3");
            d->B_Grava->click();
            EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join("|").toStdString();
        });
    }
    // Reads as four clicked flags "1111", the truck scale switched off "0", three trucks "3" and
    // the traced flag "0". NVL makes an unset traced flag read as 0, since a null would leave that
    // place empty.
    EXPECT_EQ(coluna("COMPRA_TRANSFERENCIA || DESCONSIDERA_DESPESA_ACESSORIA || PARTICIPA_PROGRAMA_BONUS || "
                     "IMPRIMIR_ETIQUETA_COURO || '|' || PESAR_BALANCA || '|' || QUANTIDADE_CAMINHAO || '|' || "
                     "NVL(RASTREADO, 0)")
                  .toText(),
              "1111|0|3|0")
        << "the traced flag follows the provenance only";
}

// A single settlement row serves both halves. While cancelled it leaves the flag open; with
// CANCELADO set to 0 it closes it, although ENCERRADO is still 0, so a settlement need not be
// closed to have this effect.
TEST_F(DetalheJanela, ALiveSettlementClosesTheAccessoryExpenseFlag) {
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET IMPRIME_DESPESAS_ACESSORIAS_OC = 1");
    db->execute(
        "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO, ENCERRADO) VALUES (9801, "
        ":ID, 1, 0)",
        {{"ID", id}});
    naJanela(id, [&](TF_OrdemCompraDetalhe* d) { EXPECT_TRUE(d->DBCheckDesconsideraDespesaAcessoria->isEnabled()); });
    db->execute("UPDATE KORVA_PEC.ACERTO SET CANCELADO = 0 WHERE ID_ACERTO = 9801");
    naJanela(id, [&](TF_OrdemCompraDetalhe* d) { EXPECT_FALSE(d->DBCheckDesconsideraDespesaAcessoria->isEnabled()); });
}

TEST_F(DetalheJanela, FreightByTheProducerClearsAndLocksTheCarrier) {
    // The order needs a carrier at the start, or the clearing could not be seen. The lowest
    // existing code is taken so that the test depends on no particular carrier.
    db->execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET TIPO_FRETE = 'C', SEQUENCIAL_TRANSPORTADORA = (SELECT "
        "MIN(SEQUENCIAL_TRANSPORTADORA) FROM KORVA_VEN.TRANSPORTADORA) WHERE ID_ORDEM_COMPRA_GADO = :ID",
        {{"ID", id}});
    naJanela(id, [&](TF_OrdemCompraDetalhe* d) {
        // Clicks the option by its caption, as the user would. A caption that matches nothing
        // clicks nothing, and the expectations after it then fail.
        const auto escolhe = [&](const char* texto) {
            for (auto* r : d->cxDBRadioGroupFrete->findChildren<QRadioButton*>())
                if (r->text() == QLatin1String(texto)) r->click();
        };
        ASSERT_FALSE(d->Sessao.MainTable->FieldByName("Código Transportadora").IsNull());
        EXPECT_TRUE(d->b_transportadora->isEnabled());
        escolhe("Produtor");
        EXPECT_TRUE(d->Sessao.MainTable->FieldByName("Código Transportadora").IsNull());
        EXPECT_TRUE(d->Sessao.MainTable->FieldByName("Razão Social Transportadora").IsNull());
        EXPECT_TRUE(d->DBEdit6->isReadOnly());
        EXPECT_FALSE(d->b_transportadora->isEnabled());
        escolhe("Comprador");
        EXPECT_FALSE(d->DBEdit6->isReadOnly());
        EXPECT_TRUE(d->b_transportadora->isEnabled());
        d->B_Grava->click();
    });
    // The freight type is back at its first value, 'C', but the carrier is gone: choosing
    // "Comprador" again unlocks the field without bringing the old code back. NVL shows the null
    // carrier as 0.
    EXPECT_EQ(coluna("TIPO_FRETE || '|' || NVL(SEQUENCIAL_TRANSPORTADORA, 0)").toText(), "C|0");
}

// The settlement is tied to the order directly and to lot 9701 through ACERTO_LOTE. Buttons and
// boxes are checked for being disabled and the edits for being read-only, as the window locks them
// in these two ways.
TEST_F(DetalheJanela, AClosedSettlementOfTheCurrentLotLeavesOnlyTheExit) {
    db->execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, SEQUENCIA) VALUES (9701, :ID, 1)",
        {{"ID", id}});
    db->execute(
        "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO, ENCERRADO) VALUES (9801, "
        ":ID, 0, 1)",
        {{"ID", id}});
    db->execute("INSERT INTO KORVA_PEC.ACERTO_LOTE (ID_ACERTO, ID_LOTE_ABATE) VALUES (9801, 9701)");
    naJanela(id, [&](TF_OrdemCompraDetalhe* d) {
        for (QWidget* w : std::initializer_list<QWidget*>{d->DBCheckBox2, d->B_Grava, d->SpeedButton25,
                                                          static_cast<QWidget*>(d->cxDBRadioGroupFrete)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(d->DBEdit1->isReadOnly());
        EXPECT_TRUE(d->DBEdit3->isReadOnly());
        EXPECT_TRUE(d->B_Sair->isEnabled());
    });
    // Cancelled, the settlement no longer holds the window.
    db->execute("UPDATE KORVA_PEC.ACERTO SET CANCELADO = 1 WHERE ID_ACERTO = 9801");
    // ENCERRADO is still 1 here, so it is the cancellation alone that opens the window again.
    naJanela(id, [&](TF_OrdemCompraDetalhe* d) {
        EXPECT_FALSE(d->DBEdit1->isReadOnly());
        EXPECT_TRUE(d->B_Grava->isEnabled());
    });
}

TEST_F(DetalheJanela, TheCancellationReasonIsTypedIntoTheOrderAndKept) {
    // There is no WHERE, so the permission holds for whichever employee the test's user stands
    // for. Without it the button might stay disabled and the ASSERT below would end the lambda.
    db->execute("UPDATE KORVA_RH.FUNCIONARIO SET CANCELAR_ORDEM_COMPRA_GADO = 1");
    naJanela(id, [&](TF_OrdemCompraDetalhe* d) {
        ASSERT_TRUE(d->SpeedButton28->isEnabled());
        bool visto = false;
        // The handler has to be in place before the click, since the reason window opens and
        // closes while click() is still running. visto tells a window that never came from one
        // whose text was lost.
        korva::frame::teste::QuandoModal([&](QWidget* w) {
            auto* j = qobject_cast<TF_JustificativaOrdemCompraGado*>(w);
            ASSERT_TRUE(j);
            visto = true;
            QTest::keyClicks(j->Memo, "Pecuarista desistiu");
            j->B_Sair->click();
        });
        ui.answer(korva::ui::Button::Yes);
        d->SpeedButton28->click();
        EXPECT_TRUE(visto);
    });
    EXPECT_EQ(coluna("SITUACAO || '|' || JUSTIFICATIVA_CANCELAMENTO").toText(), "CA|Pecuarista desistiu");
}

}  // namespace
}  // namespace korva::purchase::teste
