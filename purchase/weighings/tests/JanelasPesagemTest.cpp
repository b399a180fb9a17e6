// The weighing windows driven as a user would: typed values, clicks and the
// answers to the questions, checked in the database and the messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "frame/tests/Modal.h"
#include "purchase/Ganchos.h"
#include "purchase/weighings/FerramentasPesagem.h"
#include "purchase/weighings/U_GeraPesagemCarcaca.h"
#include "purchase/weighings/U_LoteAbateQuantidadeMortos.h"
#include "purchase/weighings/U_ReclassificacaoPesagens.h"
#include "purchase/weighings/tests/PesagensTeste.h"
#include "widgets/DataControls.h"
#include "widgets/NumEdit.h"

namespace korva::purchase::weighings::teste {
namespace {

using korva::frame::teste::QuandoModal;
using korva::ui::Button;

// Selecting everything first makes the typed keys replace what the edit shows instead of joining
// it. The keys pass through the widget's own key handling, and moving the focus here makes the
// edit left behind run its leaving checks, which setting the text directly would skip.
void digita(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

// Focus changes and key clicks count on an active window, so the helper waits for it. A failed
// ASSERT returns from this helper alone; the calling test goes on.
void mostra(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

class JanelasPesagem : public PesagensTeste {};

TEST_F(JanelasPesagem, GeneratorWritesWhatWasTypedAndUndoRemovesIt) {
    previstas(6);
    // The window takes ownership of the source through the unique_ptr; the raw pointer is kept to
    // read the draws asked for, and is valid as long as j lives. With no values scripted, each
    // draw answers n / 2.
    auto* fonte = new FonteRoteirizada;
    TF_GeraPesagemCarcaca j(nullptr, loteVazio, std::unique_ptr<FonteAleatoria>(fonte));
    mostra(j);
    EXPECT_EQ(j.windowTitle(), "Gera Pesagem das Carcaças");
    // The window opens with the order's expected heads, which previstas has just set to 6, so the
    // test need not type them.
    EXPECT_EQ(j.NumEdit1->Value(), 6);
    EXPECT_EQ(j.edtLote->text(), "9001");
    EXPECT_EQ(j.edtOrdemCompra->text(), QString::number(ordem));

    // Nothing typed but the heads: refused.
    j.B_Sair->click();
    EXPECT_EQ(ui.lastMessage(), "É necessário informar os parâmetros!");

    // Typed in the Brazilian way: a decimal comma in the weight, and the date and time as bare
    // digits, 10 06 2025 05 45, which come back from the database below as 10 June 2025, 05:45.
    digita(j.NumEdit3, "1");
    digita(j.NumEdit2, "120,5");
    digita(j.edtDataInicio, "100620250545");
    // Takes the focus off the date edit, so that its entry is finished before Label9 is read.
    j.NumEdit1->setFocus();
    EXPECT_EQ(j.Label9->text().isEmpty(), false);
    EXPECT_NE(j.Label9->text(), "-");
    // The answer has to be waiting before the click, because the question is asked while click()
    // is still running.
    ui.answer(Button::Yes);
    j.B_Sair->click();
    EXPECT_EQ(ui.lastMessage(), "Processamento Concluído com Sucesso! ");
    EXPECT_EQ(conta(loteVazio, "ORIGEM = 'M' AND ID_ESPECIE_GADO = 1"), 6);
    // The first draw shows the range worked out from the typed weight: 120.5 * 1.2 * 3 = 433.8,
    // cut to 433 by the cast.
    EXPECT_EQ(fonte->pedidos.front(), static_cast<int>(120.5 * 1.2 * 3));
    EXPECT_EQ(one("SELECT DATA_INICIO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 9001").toDateTime(),
              db::DateTime::fromParts(2025, 6, 10, 5, 45));
    EXPECT_TRUE(j.SpeedButton2->isEnabled());

    // The undo button asks as well, takes away the six generated weighings and is disabled again
    // once none is left.
    ui.answer(Button::Yes);
    j.SpeedButton2->click();
    EXPECT_EQ(conta(loteVazio), 0);
    EXPECT_FALSE(j.SpeedButton2->isEnabled());
    j.SpeedButton1->click();
    EXPECT_FALSE(j.isVisible());
}

TEST_F(JanelasPesagem, GeneratorFailingMidRunShowsTheErrorAndLeavesTheLotAsItWas) {
    previstas(6);
    auto* fonte = new FonteRoteirizada;
    // The source records a draw before it compares the count, so draws one to seven are answered
    // and the eighth throws the database error.
    fonte->falhaApos = 7;
    TF_GeraPesagemCarcaca j(nullptr, loteVazio, std::unique_ptr<FonteAleatoria>(fonte));
    mostra(j);
    digita(j.NumEdit3, "1");
    digita(j.NumEdit2, "100");
    ui.answer(Button::Yes);
    j.B_Sair->click();
    EXPECT_TRUE(ui.lastMessage().contains("fim de arquivo no canal de comunicação")) << ui.lastMessage().toStdString();
    // All three have to hold together: no weighing stays, the start date is still null, and no
    // transaction is left open on the connection the next operation would use.
    EXPECT_EQ(conta(loteVazio), 0);
    EXPECT_FALSE(temInicio(loteVazio));
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(JanelasPesagem, HeadsBeyondTheLotAreRefusedWhenLeavingTheEdit) {
    previstas(6);
    TF_GeraPesagemCarcaca j(nullptr, loteVazio, std::make_unique<FonteRoteirizada>());
    mostra(j);
    // One head more than the six expected. The refusal comes with the change of focus, before any
    // button is clicked.
    digita(j.NumEdit1, "7");
    j.NumEdit2->setFocus();
    EXPECT_EQ(ui.lastMessage(), "Valor ultrapassa a Quantidade de Cabeças existente no Lote!");
}

TEST_F(JanelasPesagem, ReclassificationIsRefusedOnceTheSettlementIsReleased) {
    // The release is marked on the purchase order, not on the lot, so the tool has to look from
    // the lot to its order.
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET LIBERADO_PARA_ACERTO = 1 WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", id(ordem)}});
    InicializaPesagens();
    ferramentasLote().Executa(FerramentaLote::Reclassifica, nullptr, 0, loteBalanca);
    // The installed tools outlive the test, so they are taken out again before the next one runs.
    InstalaFerramentasLote(nullptr);
    EXPECT_EQ(ui.lastMessage(), "Atenção! Acerto liberado!");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Grid changes are written only by the confirmation; leaving with them asks first.
TEST_F(JanelasPesagem, LeavingWithChangesNotConfirmedAsksAndWritesNothing) {
    // One sum stands for the whole lot: a single quality written by mistake would change it.
    const std::string qualidades =
        "SELECT SUM(ID_QUALIDADE_CARCACA) FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L";
    const qint64 antes = one(qualidades, {{"L", id(loteBalanca)}}).toInt();
    TF_ReclassificacaoPesagens r(nullptr, loteBalanca);
    mostra(r);
    auto* m = r.CXG_Pesagens->model();
    // The model accepts the new quality and holds it in memory; the checks at the end show that
    // the table was not touched.
    ASSERT_TRUE(m->setData(m->index(0, ModeloPesagens::QualidadeA), QStringLiteral("25"), Qt::EditRole));
    // The same question is put twice: No keeps the window open with its changes, Yes closes it and
    // drops them.
    ui.answer(Button::No);
    r.B_Sair->click();
    EXPECT_EQ(ui.lastMessage(), "As alterações realizadas não serão salvas. Deseja realmente sair?");
    EXPECT_TRUE(r.isVisible());
    ui.answer(Button::Yes);
    r.B_Sair->click();
    EXPECT_FALSE(r.isVisible());
    EXPECT_EQ(one(qualidades, {{"L", id(loteBalanca)}}).toInt(), antes);
    EXPECT_EQ(conta(loteBalanca, "MODIFICADO = 1"), 0);
}

// Through the lot tools' hook: a quality changed in the grid, confirmed;
// then the lot closed after the dead animals were stated right.
TEST_F(JanelasPesagem, ReclassifyingThenClosingTheLotWithItsDeadAnimals) {
    // The lowest id is the weighing expected in the grid's row 0: that row is edited below and the
    // result is read back by this id.
    const qint64 primeira =
        one("SELECT MIN(ID_CARCACA_PESAGEM) FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L",
            {{"L", id(loteBalanca)}})
            .toInt();
    // With typification 61 this weighing becomes the lot's one death in sequestration, from which
    // the dead-animal window fills in a count of 1 and the weight.
    db->execute("UPDATE KORVA_PEC.CARCACA_PESAGEM SET ID_TIPIFICACAO_GADO = 61 WHERE ID_CARCACA_PESAGEM = :K",
                {{"K", id(primeira)}});
    // Formatted as the window shows it, with the Brazilian decimal comma and two places, since it
    // is compared as text.
    const QString pesoSequestro =
        QLocale(QLocale::Portuguese, QLocale::Brazil)
            .toString(one("SELECT PESO1 + PESO2 FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM = :K",
                          {{"K", id(primeira)}})
                          .toDouble(),
                      'f', 2);
    InicializaPesagens();
    // Set from inside the window's handler. Without it, a window that did not open would leave
    // every check in the handler unrun and the test would still pass.
    bool visto = false;
    // Registered before the tool is run, because the window is driven while that call is still in
    // progress.
    QuandoModal([&](QWidget* w) {
        auto* r = qobject_cast<TF_ReclassificacaoPesagens*>(w);
        ASSERT_TRUE(r);
        visto = true;
        EXPECT_EQ(r->windowTitle(), "Reclassificação Pesagens");
        EXPECT_TRUE(r->CXG_Pesagens->isColumnHidden(ModeloPesagens::TipificacaoB));
        EXPECT_TRUE(r->btnEncerrarLote->isEnabled());
        auto* m = r->CXG_Pesagens->model();
        ASSERT_EQ(m->rowCount(), conta(loteBalanca));
        EXPECT_FALSE(m->flags(m->index(0, ModeloPesagens::Classe)) & Qt::ItemIsEditable);
        // Emptying a quality is refused; choosing another is kept.
        EXPECT_FALSE(m->setData(m->index(0, ModeloPesagens::QualidadeA), QVariant(), Qt::EditRole));
        EXPECT_EQ(ui.lastMessage(), "Qualidade é um campo obrigatório. Por favor, verifique!");
        // The edit role takes the quality's id as text, while the display role answers its
        // description, so "2" reads back as REGULAR.
        ASSERT_TRUE(m->setData(m->index(0, ModeloPesagens::QualidadeA), QStringLiteral("2"), Qt::EditRole));
        EXPECT_EQ(m->index(0, ModeloPesagens::QualidadeA).data().toString(), "REGULAR");
        r->B_Confirma->click();
        EXPECT_EQ(ui.lastMessage(), "Carcaças Abatidas atualizadas com Sucesso!");
        EXPECT_EQ(one("SELECT ID_QUALIDADE_CARCACA FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM = :K",
                      {{"K", id(primeira)}})
                      .toInt(),
                  2);
        // Confirming marks every weighing of the lot, not just the row that was edited.
        EXPECT_EQ(conta(loteBalanca, "MODIFICADO = 1"), conta(loteBalanca));
        // The confirmation closed the weighing too: the lot cannot be closed again.
        EXPECT_FALSE(r->btnEncerrarLote->isEnabled());
        // Reopens the lot directly in the database; the window has to load again before its button
        // follows.
        db->execute("UPDATE KORVA_PEC.LOTE_ABATE SET DATA_ENCERRAMENTO = NULL WHERE ID_LOTE_ABATE = :L",
                    {{"L", id(loteBalanca)}});
        r->AbrePesagensReclassificacao();
        ASSERT_TRUE(r->btnEncerrarLote->isEnabled());

        // The dead-animal window: a wrong sequestration count first, then the right one.
        int vezes = 0;
        // The handler holds references to locals of the outer one, which is sound because the
        // click that triggers it returns before they go out of scope.
        std::function<void(QWidget*)> mortos = [&](QWidget* w2) {
            auto* d = qobject_cast<TF_LoteAbateQuantidadeMortos*>(w2);
            ASSERT_TRUE(d);
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            EXPECT_FALSE(d->B_Novo->isVisible());
            EXPECT_EQ(d->DBEdit9->text(), "1");  // prefilled from the weighings
            EXPECT_EQ(d->DBEdit3->text(), pesoSequestro);
            EXPECT_TRUE(d->DBEdit1->isReadOnly());
            // Three stated against one weighed is refused and the window stays open, so the count
            // can be corrected in place.
            digita(d->DBEdit9, "3");
            d->B_Grava->click();
            EXPECT_EQ(ui.lastMessage(),
                      "\"Atenção! A quantidade de animais mortos em sequestro não confere com as pesagens "
                      "cadastradas para este Lote! Verifique!");
            EXPECT_FALSE(d->vConfirmado);
            EXPECT_TRUE(d->isVisible());
            digita(d->DBEdit9, "1");
            d->B_Grava->click();
            // Reached after both attempts; an ASSERT that fails earlier returns first and leaves
            // the count at 0, which the check after the click reports.
            ++vezes;
        };
        // Both the Yes to the closing question and the handler for the next window must be in
        // place before the click, which runs through them in one go.
        ui.answer(Button::Yes);
        QuandoModal(mortos);
        r->btnEncerrarLote->click();
        EXPECT_EQ(vezes, 1);
    });
    ferramentasLote().Executa(FerramentaLote::Reclassifica, nullptr, 0, loteBalanca);
    InstalaFerramentasLote(nullptr);
    ASSERT_TRUE(visto);
    // Read after the windows are gone: the count accepted at the second attempt was stored and the
    // lot now has its closing date.
    EXPECT_EQ(
        one("SELECT QTDE_MORTOS_SEQUESTRO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", id(loteBalanca)}})
            .toInt(),
        1);
    EXPECT_FALSE(
        one("SELECT DATA_ENCERRAMENTO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", id(loteBalanca)}})
            .isNull());
}

}  // namespace
}  // namespace korva::purchase::weighings::teste
