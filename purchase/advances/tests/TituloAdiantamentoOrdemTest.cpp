/*
 * Tests how an advance gets its title payable. TituloDoAdiantamento checks the advance, prepares
 * the title and hands it to an editor together with a function that writes the title's key into
 * the advance. Most tests use an editor without a window, which can save, leave the title unsaved,
 * or let something happen just before the save; the last one drives the real editor. Throughout,
 * the title and its link must be stored in one transaction or not at all, and one advance must
 * never get two titles.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QToolButton>

#include "frame/Excecoes.h"
#include "frame/widgets/DataControls.h"
#include "payables/titles/AdiantamentoTitulo.h"
#include "payables/titles/RegistroTituloPagar.h"
#include "payables/titles/U_Titulo_Pagar_Detalhe.h"
#include "purchase/advances/TituloAdiantamentoOrdem.h"
#include "purchase/advances/tests/AdiantamentosTeste.h"

namespace korva::purchase::teste {
namespace {

using db::Value;
using payables::RegistroTituloPagar;

// Saves the title as the editor's save does (post, apply, the link, commit),
// or leaves it unsaved; `antes` runs just before the save.
class EdicaoSemJanela : public EdicaoTitulo {
public:
    // False plays the user who closes the editor without saving.
    bool salva = true;
    // Runs before the transaction starts, so what it writes is not part of the save; the tests use
    // it to act between the opening of the editor and the save.
    std::function<void(RegistroTituloPagar&)> antes;
    // Counts the calls to Altera, to show that an advance with a title leads to changing it and
    // not to creating another.
    int alteracoes = 0;
    void EditaNovo(RegistroTituloPagar& r, const std::function<void()>& vincula) override {
        auto& t = r.Q_TituloPagar;
        if (!salva) {
            t.Cancel();
            return;
        }
        if (antes) antes(r);
        auto& db = t.Database();
        db.startTransaction();
        try {
            t.Post();
            t.ApplyUpdates();
            // Comes after ApplyUpdates, so the title's row is already written when the advance
            // starts to refer to it, and before the commit, so a refused link takes the title with
            // it.
            vincula();
            db.commit();
        } catch (...) {
            // The rollback undoes the database side and CancelUpdates drops the changes the
            // dataset still holds. The exception goes on, so the caller learns that no title was
            // made.
            db.rollback();
            t.CancelUpdates();
            throw;
        }
        // Only after a successful commit are the held changes accepted as stored; done earlier, a
        // failure would leave CancelUpdates nothing to drop.
        t.CommitUpdates();
    }
    void Altera(RegistroTituloPagar&) override { ++alteracoes; }
};

class Titulo : public AdiantamentosTeste {
protected:
    long long titulos() { return conta("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR"); }
    // Reads without a filter, so it fits only while a single advance is stored; the tests call it
    // before they add a second one.
    Value chaveDoAdiantamento() {
        return one("SELECT SEQUENCIAL_TITULO_PAGAR FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO");
    }
};

TEST_F(Titulo, CreatedOnceWithTheAdvanceValuesAndLinked) {
    // With approval control off, the title must be created as already approved, which the value 1
    // in COMPRA_GADO_APROVADA confirms below.
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET APROVACAO_ORDEM_COMPRA = 0 WHERE CODIGO_EMPRESA = 1");
    novo("COMPRA", 250000);
    // Sets a payment date other than the default, so that finding it in both due dates of the
    // title shows where they come from.
    db->execute("UPDATE KORVA_PEC.ADIANTAMENTO_COMPRA_GADO SET DATA_PAGAMENTO = :D", {{"D", dia(5)}});
    a->Abre(o);
    const auto antes = titulos();
    EdicaoSemJanela e;
    // The supplier advance the database keeps for the title.
    e.antes = [&](RegistroTituloPagar& r) {
        db->execute(
            "INSERT INTO KORVA_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, "
            "SEQUENCIAL_TITULO_PAGAR) VALUES (77, :K)",
            {{"K", payables::ChaveTitulo(r)}});
    };
    TituloDoAdiantamento(*a, e);
    EXPECT_EQ(titulos(), antes + 1);
    const Value chave = chaveDoAdiantamento();
    ASSERT_FALSE(chave.isNull());
    // The title repeats the advance: 250000 cents, the order's id as its number, and the payment
    // date dia(5) as both the due date and the original due date.
    auto c = db->query(
        "SELECT ORIGEM, VALOR, NUMERO_TITULO, NUMERO_TITULO_BANCO, CODIGO_INDICE, DATA_VENCIMENTO, "
        "DATA_VENCIMENTO_ORIGINAL, CODIGO_FORNECEDOR, SEQUENCIAL_ESPECIE_TITULO, COMPRA_GADO_APROVADA FROM "
        "KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K",
        {{"K", chave}});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toText(), "A");
    EXPECT_EQ(c.value(1).toMoney(), Money::fromCents(250000));
    EXPECT_EQ(c.value(2).toText(), std::to_string(idOrdem));
    EXPECT_EQ(c.value(3).toText(), ".");
    EXPECT_EQ(c.value(4).toInt(), 1);
    EXPECT_EQ(c.value(5).toDateTime(), dia(5).toDateTime());
    EXPECT_EQ(c.value(6).toDateTime(), dia(5).toDateTime());
    EXPECT_EQ(c.value(7).toInt(), 101);
    EXPECT_EQ(c.value(8).toInt(), 3);
    EXPECT_EQ(c.value(9).toInt(), 1);  // approval control off
    // The title ends up with the id 77 of the supplier advance inserted above, found through the
    // title's key.
    EXPECT_EQ(one("SELECT ID_ADIANTAMENTO_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K",
                  {{"K", chave}})
                  .toInt(),
              77);
    // The list shows the key; the button now changes the title.
    EXPECT_EQ(a->Q_Adiantamento.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value().toInt(), chave.toInt());
    // The advance now has a key, so this second call goes to Altera and the number of titles stays
    // the same.
    TituloDoAdiantamento(*a, e);
    EXPECT_EQ(e.alteracoes, 1);
    EXPECT_EQ(titulos(), antes + 1);
}

// A second window still listing the advance without its title: refused, no second title.
TEST_F(Titulo, AStaleListCannotMakeASecondTitle) {
    novo("COMPRA", 1000);
    a->Abre(o);
    // Opened before the title exists, so this list goes on showing the advance without a key after
    // the first list has made one.
    Adiantamentos outra;
    outra.Abre(o);
    EdicaoSemJanela e;
    TituloDoAdiantamento(*a, e);
    const auto depois = titulos();
    const Value chave = chaveDoAdiantamento();
    ui.calls.clear();
    // This refusal shows its message and returns without throwing. It also brings the stale row up
    // to date, so the key appears in this list afterwards.
    TituloDoAdiantamento(outra, e);
    EXPECT_EQ(ui.lastMessage(), "Este adiantamento já possui Título a Pagar! Chave: " + chave.toQString());
    EXPECT_EQ(titulos(), depois);
    EXPECT_EQ(chaveDoAdiantamento(), chave);
    EXPECT_EQ(outra.Q_Adiantamento.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value().toInt(), chave.toInt());

    // Linked by someone else while the editor was open: the title goes with the refused link.
    novo("FRETE", 2000);
    a->Abre(o);
    ASSERT_TRUE(a->Q_Adiantamento.Locate("Tipo", {Value("FRETE")}));
    // The advance has no title when the editor opens, so the first check passes; it is linked to
    // title 1 only just before the save. The link function must therefore look at the stored row
    // again and abort.
    e.antes = [&](RegistroTituloPagar&) {
        db->execute("UPDATE KORVA_PEC.ADIANTAMENTO_COMPRA_GADO SET SEQUENCIAL_TITULO_PAGAR = 1 WHERE TIPO = 'FRETE'");
    };
    EXPECT_THROW(TituloDoAdiantamento(*a, e), korva::Abort);
    EXPECT_EQ(ui.lastMessage(), "Este adiantamento já possui Título a Pagar! Nenhum novo título foi gerado.");
    EXPECT_EQ(titulos(), depois);
    EXPECT_FALSE(db->inTransaction());
}

// Three ways to end without a title, each on the same advance: the editor is closed unsaved, the
// species is not allowed, or the advance's own checks fail. The first two return normally, the
// third throws Abort.
TEST_F(Titulo, RefusalsLeaveNoTitle) {
    novo("COMPRA", 1000);
    a->Abre(o);
    const auto antes = titulos();
    EdicaoSemJanela e;
    // Closing the editor without saving.
    e.salva = false;
    TituloDoAdiantamento(*a, e);
    EXPECT_TRUE(chaveDoAdiantamento().isNull());
    e.salva = true;
    // A species the user may not use.
    db->execute("DELETE FROM KORVA_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO = 3 AND USUARIO = 'ANA'");
    TituloDoAdiantamento(*a, e);
    EXPECT_EQ(ui.lastMessage(), "Espécie de Título não permitida para o usuário! Por favor, verifique!");
    // Gives the right back, so that the next refusal can come only from the settlement.
    db->execute("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (3, 'ANA')");
    // The advance's own checks: a settlement with advances exists.
    db->execute(
        "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO, VALOR_ADIANTAMENTO) "
        "VALUES (9001, :O, 0, 10)",
        {{"O", idOrdem}});
    EXPECT_THROW(TituloDoAdiantamento(*a, e), korva::Abort);
    EXPECT_TRUE(ui.lastMessage().startsWith("ATENÇÃO: É necessário desfazer os acertos"));
    EXPECT_EQ(titulos(), antes);
    EXPECT_TRUE(chaveDoAdiantamento().isNull());
}

TEST_F(Titulo, ApprovalControlMarksTheTitleNotApproved) {
    // The counterpart of the first test: with approval control on, the same column must be stored
    // as 0.
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET APROVACAO_ORDEM_COMPRA = 1 WHERE CODIGO_EMPRESA = 1");
    novo("COMPRA", 1000);
    a->Abre(o);
    EdicaoSemJanela e;
    TituloDoAdiantamento(*a, e);
    EXPECT_EQ(one("SELECT COMPRA_GADO_APROVADA FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K",
                  {{"K", chaveDoAdiantamento()}})
                  .toInt(),
              0);
}

// The title editor itself: it opens on the new title and its save links the advance.
TEST_F(Titulo, TheTitleEditorSavesAndLinksInOneGo) {
    novo("COMPRA", 1000);
    a->Abre(o);
    bool viu = false;
    // The editor is modal and holds the call below until it closes, so the timer is set beforehand
    // and fires once the editor's own event loop is running.
    QTimer::singleShot(0, [&] {
        auto* ed = qobject_cast<payables::TF_Titulo_Pagar_Detalhe*>(QApplication::activeModalWidget());
        ASSERT_NE(ed, nullptr);
        // The assertion above would only leave this lambda, not the test; the flag lets the test
        // confirm at the end that the editor really was found.
        viu = true;
        EXPECT_FALSE(ed->RG_Origem->isEnabled());
        ed->B_Grava->click();
        // A save that does not go through leaves the editor open; closing it here keeps the test
        // from waiting forever.
        if (ed->isVisible()) ed->done(0);
    });
    EdicaoTitulo real;
    TituloDoAdiantamento(*a, real);
    EXPECT_TRUE(viu);
    const Value chave = chaveDoAdiantamento();
    ASSERT_FALSE(chave.isNull());
    EXPECT_EQ(
        one("SELECT ORIGEM FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", {{"K", chave}}).toText(),
        "A");
    EXPECT_FALSE(db->inTransaction());
}

}  // namespace
}  // namespace korva::purchase::teste
