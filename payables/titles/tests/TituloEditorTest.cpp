/*
 * Drives the payable-title editor through its own buttons and field exits, then checks widgets,
 * datasets, messages and stored rows. A test seeds the fixture's database, builds a
 * RegistroTituloPagar and an editor on top of it, and positions the register on a title or starts
 * an advance. It queues its steps with durante and only then opens the editor, because the opening
 * call returns once the dialog has closed. Steps inside the dialog and checks after it share the
 * register's dataset, the scripted answers in ui and the exception messages in erros. An answer
 * has to be queued before the click that asks for it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "dialogs/PesquisaComum.h"
#include "forms/SaidaControle.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "frame/tests/Modal.h"
#include "titles/AdiantamentoTitulo.h"
#include "titles/CompensacaoTitulo.h"
#include "titles/CustoTituloPagar.h"
#include "titles/PaginaDistribuicao.h"
#include "titles/ResumoTitulo.h"
#include "titles/U_GerarParcelasContasPagar.h"
#include "titles/U_Titulo_Pagar_Detalhe.h"
#include "titles/U_Titulo_Pagar_Detalhe_Custo.h"
#include "titles/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "titles/tests/TitulosFixture.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"

// gtest finds PrintTo by argument-dependent lookup, so the overload has to live in the namespace
// of QString. The Qt macros open that namespace when Qt is built with one and expand to nothing
// otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace korva::payables::teste {
namespace {

using db::Value;

// Adds to the database fixture what a modal dialog needs: a way to run steps while it is open, and
// a record of exceptions that reach the handler instead of the test body.
class Editor : public TitulosFixture {
protected:
    void SetUp() override {
        TitulosFixture::SetUp();
        // An exception thrown inside a slot run by the event loop cannot reach the test body, so
        // its message is kept here and the tests assert on erros after the steps.
        frame::DefineTratadorExcecao([this](std::exception_ptr e) { erros << frame::MensagemExcecao(e); });
    }
    void TearDown() override {
        // The handler captures this, so it is replaced before the fixture goes away; left
        // installed, it would write to a destroyed erros.
        frame::DefineTratadorExcecao({});
        TitulosFixture::TearDown();
    }
    // Runs `fn` once the editor is on screen; fails and closes it when it stays open.
    static void durante(QDialog& janela, std::function<void()> fn) {
        // A zero timer fires only when an event loop runs, here the one started by opening the
        // dialog, so durante must be called before the opening call. The steps may capture locals
        // by reference because the opening call returns in the same scope. With janela as context,
        // destroying the dialog drops the timer.
        QTimer::singleShot(0, &janela, std::move(fn));
        // Ends the modal loop so that a forgotten close becomes a failure instead of a hang. It
        // also covers an ASSERT that fails inside fn: that returns from fn only, skips the closing
        // click and leaves the editor open until this fires.
        QTimer::singleShot(5000, &janela, [&janela] {
            if (janela.isVisible()) {
                ADD_FAILURE() << "editor left open";
                janela.done(0);
            }
        });
    }
    // Saves a picture of the editor when KORVA_TELAS names a folder.
    static void retrato(QWidget& w, const QString& nome) {
        // An unset variable gives an empty string, so ordinary runs write nothing. The result of
        // save is not checked, and a bad folder therefore does not fail a test.
        const QString pasta = qEnvironmentVariable("KORVA_TELAS");
        if (!pasta.isEmpty()) w.grab().save(QDir(pasta).filePath(nome + ".png"));
    }
    // Messages in order of arrival. An exception caught by EXPECT_THROW never gets here, so tests
    // can expect a refusal and still require this list to be empty.
    QStringList erros;
};

// Covers the successful path of a new advance: some controls are locked by its origin, the save
// closes the editor by itself, and the row is in the table afterwards.
TEST_F(Editor, AdvanceRoadShowsSavesAndCloses) {
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    NovoTituloAdiantamento(r, adiantamento());
    // Set inside the queued steps and checked after closing. Without it, a dialog that never ran
    // the steps would pass with none of their expectations evaluated.
    bool viu = false;
    durante(ed, [&] {
        viu = true;
        EXPECT_FALSE(ed.RG_Origem->isEnabled());
        EXPECT_FALSE(ed.DBEdit2->isEnabled());
        EXPECT_FALSE(ed.B_Novo->isEnabled());
        EXPECT_TRUE(ed.DBEdit7->isReadOnly());
        // The tab is looked up from its page instead of by a fixed index, so reordering the tabs
        // does not break the check.
        const int nota = ed.PageControl1->indexOf(ed.Pagina("TabSheet6"));
        EXPECT_EQ(ed.PageControl1->tabText(nota), "Compensação");
        EXPECT_EQ(ed.DBEdit1->text(), "OC-77");
        retrato(ed, "titulo_adiantamento");
        // No click on B_Sair follows: the successful save has to close the editor itself, which
        // the isVisible check after the call confirms.
        ed.B_Grava->click();
    });
    EditaTituloAdiantamento(ed);
    EXPECT_TRUE(viu);
    EXPECT_FALSE(ed.isVisible());
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    const Value chave = ChaveTitulo(r);
    // Origin and value are joined into one text so a single query checks both: origin A and value
    // 2500 read as "A/2500".
    EXPECT_EQ(um("SELECT ORIGEM || '/' || VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K",
                 {{"K", chave}})
                  .toText(),
              "A/2500");
    // The save must have ended its transaction; one left open would make the row visible to this
    // connection without being committed.
    EXPECT_FALSE(db->inTransaction());
}

// Covers a save refused by validation: the user stays in the editor with the typed data intact,
// and nothing is written either then or after leaving without saving.
TEST_F(Editor, RefusedCheckKeepsTheEditorOpenAndTheRowUnchanged) {
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    auto d = adiantamento();
    d.codigoFornecedor = 11;  // an inactive supplier the editor does not let the user change
    NovoTituloAdiantamento(r, d);
    // The key is already known while the row is still an unsaved insert. It is read now because
    // the dataset no longer holds that insert once the edit is abandoned.
    const Value chave = ChaveTitulo(r);
    durante(ed, [&] {
        ed.B_Grava->click();
        EXPECT_TRUE(ed.isVisible());
        EXPECT_EQ(ui.lastMessage().toStdString(), "ATENÇÃO: Este fornecedor está inativo !");
        // The dataset must still be inserting with its values in place, so the user could correct
        // the title and save again without retyping it.
        EXPECT_EQ(r.Q_TituloPagar.State(), db::DatasetState::Insert);
        EXPECT_EQ(r.Q_TituloPagar.FieldByName("NUMERO_TITULO").AsString(), "OC-77");
        EXPECT_EQ(r.Q_TituloPagar.FieldByName("CODIGO_FORNECEDOR").AsInteger(), 11);
        EXPECT_TRUE(erros.isEmpty());
        EXPECT_FALSE(db->inTransaction());
        // The pending insert makes B_Sair ask whether to save, so the answer is queued before the
        // click. With No the count for the key stays at 0.
        ui.answer(ui::Button::No);  // "Dados alterados. Deseja gravar o registro?"
        ed.B_Sair->click();
    });
    EditaTituloAdiantamento(ed);
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(
        um("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K", {{"K", chave}}).toInt(),
        0);
}

TEST_F(Editor, AppliesThePlanOfAReadOnlyVisaedTitle) {
    titulo({.chave = 1});
    // No WHERE is needed, as title 1 is the only row. The two columns drive separate checks below:
    // the cheque request brings the message, the visa brings the locked fields.
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'V', PEDIDO_CHEQUE = 1");
    sql("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO VALUES (1, 1, 'V', 'ANA', NULL)");
    sql("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = 1");
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    r.AbreTitulos(1, 0);
    bool viu = false;
    durante(ed, [&] {
        viu = true;
        // The message is already there when the first queued step runs, so it comes from opening
        // the editor and not from a click.
        EXPECT_EQ(ui.lastMessage().toStdString(), "ATENÇÃO: Já foi efetuado um pedido de cheque para este título !");
        // The controls have different classes, and a braced list needs one element type, hence the
        // casts to QWidget*. The object name in the failure text tells which one was left enabled.
        for (QWidget* w :
             {static_cast<QWidget*>(ed.DBEdit1), static_cast<QWidget*>(ed.DBEdit15), static_cast<QWidget*>(ed.DBEdit2),
              static_cast<QWidget*>(ed.DBEdit7), static_cast<QWidget*>(ed.DBDateEdit3)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // The company (no replication) and the instalments stay open.
        EXPECT_TRUE(ed.DBEdit20->isEnabled());
        EXPECT_TRUE(ed.b_parcela->isEnabled());
        EXPECT_TRUE(ed.DBMemo1->isReadOnly());
        // The plan itself has to agree with the widget state checked above, so that a control
        // disabled for some other reason does not pass as the plan's work.
        EXPECT_FALSE(ed.Plano.habilitado("DBEdit1"));
        retrato(ed, "titulo_vistado");
        ed.B_Sair->click();
    });
    r.B_AlteraClick();  // company 1 does not allow changing a visaed title: view only
    EXPECT_TRUE(viu);
    // The flag and the re-enabled control are read after closing, since the same editor object can
    // be opened again and must not carry one title's locks to the next.
    EXPECT_FALSE(ed.AtivaOuDesativa);
    // Closing gives the controls back for the next title.
    EXPECT_TRUE(ed.DBEdit1->isEnabled());
}

TEST_F(Editor, FieldExitsNormaliseTheNumberAndKeepChargesExclusive) {
    titulo({.chave = 1, .valor = 200});
    // The payee's account that the payee exit must find further down. Bank, branch and account
    // digits are stored apart here and come back joined in the title's fields.
    sql("INSERT INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "ID_ENTIDADE_FAVORECIDO, CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA, CONTA, DIGITO_CONTA, TIPO_PESSOA_FAVORECIDO) "
        "VALUES (70, 50, 52, 237, '0456', '1', '123456', '7', 'F')");
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    r.AbreTitulos(1, 0);
    auto& t = r.Q_TituloPagar;
    durante(ed, [&] {
        // Fields are set on the dataset and the exit is called by hand, so the rule is tested
        // without depending on focus. The ordinal sign and the dollar sign each turn into a dot
        // and the accented letter loses its accent, giving "NF.1.A".
        t.FieldByName("NUMERO_TITULO").SetValue("NFº1$Á");
        ed.DBEdit1Exit();
        EXPECT_EQ(t.FieldByName("NUMERO_TITULO").AsString(), "NF.1.A");
        // A rate of 1 percent on the title's value of 200 gives a daily charge of 2.
        t.FieldByName("JUROS_MORA").SetValue(1);
        ed.EncargoExit(SaidaMoraPercentual);
        EXPECT_EQ(t.FieldByName("MORA_DIARIA").AsMoney(), Money::fromUnits(2));
        // A fixed interest amount excludes the percentage and the daily charge, so leaving this
        // field has to zero the two set just before.
        t.FieldByName("VALOR_JUROS").SetValue(5);
        ed.EncargoExit(SaidaValorJuros);
        EXPECT_TRUE(t.FieldByName("MORA_DIARIA").AsMoney().isZero());
        EXPECT_TRUE(t.FieldByName("JUROS_MORA").AsMoney().isZero());
        // A discount date after the due date is refused and cleared; the same day passes.
        t.FieldByName("DATA_DESCONTO").SetValue(t.FieldByName("DATA_VENCIMENTO").AsDateTime().addDays(1));
        ed.DBDateEdit4Exit();
        EXPECT_TRUE(t.FieldByName("DATA_DESCONTO").IsNull());
        EXPECT_EQ(ui.lastMessage().toStdString(),
                  "ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de "
                  "Vencimento do Título!");
        // The boundary case: a discount date equal to the due date is kept, while one day later
        // was cleared above.
        t.FieldByName("DATA_DESCONTO").SetValue(t.FieldByName("DATA_VENCIMENTO").Value());
        ed.DBDateEdit4Exit();
        EXPECT_FALSE(t.FieldByName("DATA_DESCONTO").IsNull());
        // The payee brings its registered account.
        t.FieldByName("CODIGO_FAVORECIDO").SetValue(13);
        ed.edtFavorecidoExit();
        EXPECT_EQ(t.FieldByName("BANCO_FAV").AsString(),
                  "237-" + um("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 237").toText());
        // Branch "0456" with digit "1" becomes "0456-1", and the account is joined the same way.
        // CONTA_FAVORECIDO_CCE keeps the bare number, and person type F switches the label to CPF.
        EXPECT_EQ(t.FieldByName("CODIGO_AGENCIA_FAV").AsString(), "0456-1");
        EXPECT_EQ(t.FieldByName("CONTA_CORRENTE_FAV").AsString(), "123456-7");
        EXPECT_EQ(t.FieldByName("CONTA_FAVORECIDO_CCE").AsString(), "123456");
        EXPECT_EQ(t.FieldByName("TIPO_PESSOA_FAVORECIDO_CCE").AsString(), "F");
        EXPECT_EQ(ed.lblCNPJ->text(), "CPF");
        // An empty species is refused and cleared.
        t.FieldByName("CODIGO_ESPECIE").Clear();
        // The exit is called directly, so Abort reaches this line and can be caught here; it does
        // not pass through the handler that fills erros.
        EXPECT_THROW(ed.DBEdit15Exit(), korva::Abort);
        EXPECT_TRUE(t.FieldByName("DESCRICAO_ESPECIE_TITULO").IsNull());
        ui.answer(ui::Button::No);
        ed.B_Sair->click();
    });
    r.B_AlteraClick();
    // The number was changed to "NF.1.A" in the dataset, but answering No drops the edit, so the
    // table still holds the "T1" it started with.
    EXPECT_EQ(um("SELECT NUMERO_TITULO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1").toText(), "T1");
}

// The lookup buttons of the editor's fields: a pick goes into the column and
// the field's exit names it; the contract and the registration only write.
TEST_F(Editor, LookupButtonsWriteThePickAndRunTheFieldExit) {
    // Paired with DescarregaModulo at the end, so the module is loaded for this test alone.
    frame::CarregaModulo();
    titulo({.chave = 1, .origem = "T"});
    sql("INSERT INTO KORVA_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, TIPO, DESCRICAO) VALUES (1, 'FO', 'Fornecimento')");
    sql("INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR, CODIGO_EMPRESA, VALOR) "
        "VALUES (7, 1, 10, 1, 500)");
    sql("INSERT INTO KORVA_ACAD.CURSO (ID_CURSO, CODIGO_EMPRESA, DESCRICAO) VALUES (1, 1, 'Curso')");
    sql("INSERT INTO KORVA_ACAD.SERIE (ID_SERIE, ID_CURSO) VALUES (1, 1)");
    sql("INSERT INTO KORVA_ACAD.PESSOA (ID_PESSOA, CODIGO_PESSOA, NOME) VALUES (1, 300, 'Aluno')");
    sql("INSERT INTO KORVA_ACAD.MATRICULA (NUMERO_MATRICULA, ID_SERIE, ID_PESSOA, ANO, SITUACAO) VALUES (900, 1, 1, "
        "2026, 'Ativa')");
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    r.AbreTitulos(1, 0);
    auto& t = r.Q_TituloPagar;
    // One lookup button and what a pick must do: colunaBusca is the column searched inside the
    // lookup, coluna is the title's column that receives the pick, and a null nome means that no
    // description is checked.
    struct Caso {
        QToolButton* botao;
        const char* colunaBusca;
        Value escolha;
        const char* coluna;
        const char* nome;  // the column the field's exit fills
        std::string esperado;
    };
    durante(ed, [&] {
        const Caso casos[] = {
            {ed.B_Especie, "Código", Value("DUP"), "CODIGO_ESPECIE", "DESCRICAO_ESPECIE_TITULO", "Duplicata"},
            {ed.b_Banco, "Código", Value(237), "CODIGO_BANCO", "NOME_BANCO",
             um("SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 237").toText()},
            {ed.b_indice, "Código", Value(2), "CODIGO_INDICE", "DESCRICAO_INDICE", "Dólar"},
            {ed.B_Contrato, "Contrato", Value(7), "ID_CONTRATO", nullptr, ""},
            {ed.b_Matricula, "Matricula", Value(900), "DOCUMENTO", nullptr, ""},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.coluna);
            c.botao->setEnabled(true);  // the wiring, whatever the mode's plan
            bool escolhido = false;
            // Armed before the click, because the click does not return until the lookup closes.
            // If an ASSERT in here fails it leaves just this callback, and escolhido stays false
            // for the check after the click.
            frame::teste::QuandoModal([&](QWidget* w) {
                auto* p = dynamic_cast<frame::PesquisaBase*>(w);
                ASSERT_TRUE(p);
                ASSERT_TRUE(p->Query->Locate(c.colunaBusca, {c.escolha}));
                // RecNo counts from 1 and grid rows from 0: a match on record 3 is grid row 2. The
                // grid has to be moved as well so that B_OKClick accepts the located record.
                p->DBGrid1->setCurrentRow(p->Query->RecNo() - 1);
                p->B_OKClick();
                escolhido = true;
            });
            c.botao->click();
            EXPECT_TRUE(escolhido);
            // Compared as text, so a number picked in the lookup still matches when the title's
            // column holds it as a string.
            EXPECT_EQ(t.FieldByName(c.coluna).Value().toQString(), c.escolha.toQString());
            if (c.nome) {
                EXPECT_EQ(t.FieldByName(c.nome).AsString(), c.esperado);
            }
        }
        EXPECT_TRUE(erros.isEmpty()) << erros.join("|").toStdString();
        // Cancelling drops the picks, and done(0) closes without going through B_Sair, so no save
        // question comes up and no answer is queued.
        t.Cancel();
        ed.done(0);
    });
    r.B_AlteraClick();
    frame::DescarregaModulo();
}

TEST_F(Editor, TheValueShowsItsFormatAndIsTypedAsANumber) {
    titulo({.chave = 1, .valor = 5000});
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    r.AbreTitulos(1, 0);
    auto& t = r.Q_TituloPagar;
    durante(ed, [&] {
        ed.activateWindow();
        // Qt delivers focus changes to the widgets of an active window, and the formatting under
        // test depends on them, so the test stops here if the window does not become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ed));
        ed.DBEdit14->setFocus(Qt::TabFocusReason);  // the editor opens on the value
        EXPECT_EQ(ed.DBEdit7->text(), "5.000,00");
        // Entering the field swaps "5.000,00" for the plain "5000" and selects it, so the keys
        // typed next replace the old value instead of adding to it.
        ed.DBEdit7->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(ed.DBEdit7->text(), "5000");
        EXPECT_EQ(ed.DBEdit7->selectedText(), "5000");
        QTest::keyClicks(ed.DBEdit7, "1234,5");
        ed.DBEdit14->setFocus(Qt::TabFocusReason);  // leaving runs the value's exit
        // The comma is the decimal separator: "1234,5" is stored as 1234.5 and shown as "1.234,50"
        // after leaving.
        EXPECT_EQ(t.FieldByName("VALOR").AsMoney(), Money::parse("1234,5").value());
        EXPECT_EQ(ed.DBEdit7->text(), "1.234,50");
        // Typed again and saved without leaving: the save takes the typed figure.
        ed.DBEdit7->setFocus(Qt::TabFocusReason);
        ed.DBEdit7->selectAll();
        QTest::keyClicks(ed.DBEdit7, "2500");
        // Focus is still in the field and its exit has not run, so the save itself has to take the
        // pending text. The stored 2500 checked at the end proves it, as the dataset last held
        // 1234.5.
        ed.B_Grava->click();
        EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
        // Closes the editor if the save left it open, so the modal loop ends either way.
        if (ed.isVisible()) ed.B_Sair->click();
    });
    r.B_AlteraClick();
    EXPECT_EQ(um("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1").toText(), "2500");
}

TEST_F(Editor, DistributionPageAddsARowThroughTheCostDialog) {
    titulo({.chave = 1, .valor = 1000});
    // Builds a combination the cost row can use: employee 1 may use cost object 5, and account
    // '3.1' is tied to that object.
    for (const char* q : {"UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1",
                          "INSERT INTO KORVA_GER.GRUPO_EMPENHO VALUES (1, 'Despesas', 'D')",
                          "INSERT INTO KORVA_GER.EMPENHO VALUES ('3.1', 'Fretes', 1, 1, 1)",
                          "INSERT INTO KORVA_GER.OBJETO_CUSTO VALUES (5, 'Abate', 1)",
                          "INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO VALUES (5, 1)",
                          "INSERT INTO KORVA_GER.EMPENHO_CONTA VALUES ('3.1', 1, 5)"})
        sql(q);
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    r.AbreTitulos(1, 0);
    auto* pagina = dynamic_cast<PaginaDistribuicao*>(ed.Provedor("TabSheet2"));
    ASSERT_NE(pagina, nullptr);
    bool gravou = false;
    durante(ed, [&] {
        ed.PageControl1->setCurrentWidget(ed.Pagina("TabSheet2"));
        auto& dialogo = pagina->Dialogo();
        // The cost dialog opens inside the editor, and the click on b_adiciona blocks until it
        // closes. Its steps are therefore queued first, on a timer of their own.
        QTimer::singleShot(0, &dialogo, [&] {
            auto& q = pagina->Custos().Q_Custo_Titulo_Pagar;
            // A new row proposes the amount still to be distributed, which is the full 1000 as no
            // row exists yet. Saving 600 instead leaves 1000 - 600 = 400 on the page.
            EXPECT_EQ(q.FieldByName("VALOR").AsMoney(), Money::fromUnits(1000));
            q.FieldByName("CODIGO_EMPENHO").SetValue("3.1");
            q.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(5);
            q.FieldByName("VALOR").SetValue(600);
            retrato(dialogo, "titulo_custo");
            dialogo.B_Grava->click();
            // Saving has to close the dialog; gravou stays false when a check keeps it open.
            gravou = !dialogo.isVisible();
        });
        pagina->b_adiciona->click();
        EXPECT_EQ(pagina->DBText12->text(), "400,00");
        retrato(ed, "titulo_distribuicao");
        ed.B_Sair->click();
    });
    r.B_AlteraClick();
    EXPECT_TRUE(gravou);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(um("SELECT VALOR FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1").toInt(), 600);
}

TEST_F(Editor, InstalmentsLeaveTheEditorOnTheLastOneGenerated) {
    titulo({.chave = 1, .valor = 250});
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    QStringList pesquisas;
    // Records each search of the register, so the test can tell that closing searched once and
    // with the source's number, not the number of the last instalment.
    ed.PesquisaRegistro = [&](const QString& numero) { pesquisas << numero; };
    r.AbreTitulos(1, 0);
    durante(ed, [&] {
        auto& dialogo = *ed.F_GerarParcelas;
        QTimer::singleShot(0, &dialogo, [&] {
            EXPECT_EQ(dialogo.Label7->text(), "250,00");
            dialogo.Edit1->setText("2");
            // Queued before B_OK, which asks for confirmation before it generates the instalments.
            ui.answer(ui::Button::Yes);
            retrato(dialogo, "titulo_parcelas");
            dialogo.B_OK->click();
            EXPECT_EQ(ui.lastMessage().toStdString(), "Parcelas geradas com sucesso !");
            dialogo.B_Sair->click();
        });
        ed.b_parcela->click();
        // "T1" has no separator and no number: the instalments restart at -1.
        EXPECT_EQ(r.Q_TituloPagar.FieldByName("NUMERO_TITULO").AsString(), "-2");
        EXPECT_EQ(ed.gerou_parcela, 1);
        // The editor now stands on the second instalment and must be ready to change it, not
        // merely show it.
        EXPECT_EQ(r.Q_TituloPagar.State(), db::DatasetState::Edit);
        ed.B_Sair->click();
    });
    r.B_AlteraClick();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    // The source title is kept: 1 title plus 2 instalments make 3 rows.
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR").toInt(), 3);
    // Closing searched the register for the source's number once.
    EXPECT_EQ(pesquisas, QStringList({"T1"}));
}

TEST_F(Editor, LeavingTheGoodsReceiptOriginUnlinksTheNotesAtOnce) {
    for (int k : {1, 2}) {
        titulo({.chave = k, .origem = "M"});
        sql("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (ID_VENCIMENTOS_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
            "SEQUENCIAL_TITULO_PAGAR) "
            "VALUES (:K, 9, :K)",
            {{"K", k}});
    }
    // Links both titles to note 9. There is no WHERE because only these two titles exist.
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 9");
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    // Runs one full opening of the same editor for a title. Two questions come up in turn, first
    // about the notes and then about saving, and each answer is queued just before the click that
    // raises its question.
    auto escolhe = [&](int chave, ui::Button resposta) {
        r.AbreTitulos(chave, 0);
        durante(ed, [&] {
            ui.answer(resposta);
            ed.RG_Origem->button(3)->click();  // "Outras Despesas"
            EXPECT_EQ(ui.lastMessage().toStdString(),
                      "As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?");
            ui.answer(ui::Button::No);  // the title itself is not saved
            ed.B_Sair->click();
        });
        r.B_AlteraClick();
    };
    escolhe(1, ui::Button::Yes);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    // The unlink is stored at once and survives the refused save: the note column is null and the
    // due-date row is gone, while ORIGEM still reads M because the title's own change was dropped.
    EXPECT_TRUE(
        um("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1").isNull());
    EXPECT_EQ(um("SELECT ORIGEM FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1").toText(), "M");
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = 1").toInt(), 0);
    // No keeps the notes and puts the origin back.
    escolhe(2, ui::Button::No);
    EXPECT_EQ(
        um("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 2").toInt(), 9);
    // Index 0 is the goods receipt option the title opened with, so refusing the exclusion has
    // moved the selection back from button 3.
    EXPECT_EQ(ed.RG_Origem->itemIndex(), 0);
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = 2").toInt(), 1);
}

// The rows of the payment history as "situation|document|net".
QStringList linhasHistorico(db::Dataset& b) {
    // Walks the dataset from the first row and leaves it at the end, so a caller that needs a
    // current row afterwards has to position it again.
    QStringList r;
    for (b.First(); !b.Eof(); b.Next())
        r << QString::fromStdString(b.FieldByName("SITUACAO").AsString() + "|" + b.FieldByName("DOCUMENTO").AsString() +
                                    "|" + b.FieldByName("VALOR_LIQUIDO").AsString());
    return r;
}

TEST_F(Editor, PaymentHistoryListsInvoicePaymentsAndPrintsThem) {
    titulo({.chave = 1, .valor = 1000});
    // Adds an invoice payment of title 1, dated relative to the fixture's today. The offsets
    // differ between the groups of rows, which makes the order of the history predictable.
    auto fatura = [&](int id, int dias, int valor) {
        sql("INSERT INTO KORVA_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA, "
            "VALOR_LIQUIDO, USUARIO) VALUES (:I, 1, :D, :V, 'ANA')",
            {{"I", id}, {"D", hoje().addDays(dias)}, {"V", valor}});
    };
    fatura(1, -2, 400);
    fatura(2, -1, 50);  // the rebate of a return invoice
    sql("INSERT INTO KORVA_MAT.NOTA_DEVOLUCAO (ID_NOTA_DEVOLUCAO, NUMERO_NOTA) VALUES (7, '3321')");
    sql("INSERT INTO KORVA_MAT.NOTA_DEVOLUCAO_ABATIMENTO (ID_PAGAMENTO_FATURA, ID_NOTA_DEVOLUCAO) VALUES (2, 7)");
    // A transfer of 30 and its reversal.
    for (const auto& [id, estorno] : {std::pair{1, 0}, std::pair{2, 1}})
        sql("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, "
            "VALOR_BRUTO, ESTORNO, ESPECIE, DOCUMENTO, USUARIO) VALUES (:I, 1, :D, 30, :E, 'TED', '77', 'ANA')",
            {{"I", id}, {"D", hoje().addDays(-3)}, {"E", estorno}});
    // Two workflow rows that differ in situation. The history below shows a single row awaiting
    // approval, so one of them has to be left out.
    for (const auto& [id, situacao] : {std::pair{1, "P"}, std::pair{2, "A"}})
        sql("INSERT INTO KORVA_GER.PAGAMENTO_FATURA_WF (ID_PAGAMENTO_FATURA_WF, SEQUENCIAL_TITULO_PAGAR, DATA, "
            "VALOR_LIQUIDO, SITUACAO) VALUES (:I, 1, :D, 100, :S)",
            {{"I", id}, {"D", hoje()}, {"S", situacao}});
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    r.AbreTitulos(1, 0);
    bool previa = false;
    durante(ed, [&] {
        // Rows come in date order: the transfer and its reversal from three days ago, the invoice
        // of 400, the rebate of 50, then today's pending 100. The reversal appears with a negative
        // amount, and the rebate shows the return note's number in place of the title's.
        EXPECT_EQ(linhasHistorico(ed.Q_Baixa),
                  QStringList({"Aprovado|(TED) 77|30", "Aprovado|(TED) 77|-30", "Aprovado|(TIT) T1|400",
                               "Aprovado|(DEV-NF: 3321)|50", "Aguardando Aprovação|(TIT) T1|100"}));
        auto* pagina = dynamic_cast<PaginaHistoricoPagamento*>(ed.Provedor("TabSheet3"));
        ASSERT_TRUE(pagina);
        // The reversal's counter-entry is drawn in red, the rest in black.
        QTableView* grade = nullptr;
        for (QTableView* g : ed.Pagina("TabSheet3")->findChildren<QTableView*>())
            if (g->objectName() == "DBGrid2") grade = g;
        ASSERT_TRUE(grade);
        // One colour per grid row, in the order of the history above, so the single red entry must
        // be the second one, the -30.
        QStringList cores;
        for (int linha = 0; linha < grade->model()->rowCount(); ++linha)
            cores << grade->model()->index(linha, 0).data(Qt::ForegroundRole).value<QColor>().name();
        EXPECT_EQ(cores, QStringList({"#000000", "#ff0000", "#000000", "#000000", "#000000"}));
        // Settled: the approved invoices; open: the rest of the value.
        EXPECT_EQ(pagina->DBText10->text(), "450,00");
        EXPECT_EQ(pagina->DBText11->text(), "550,00");
        EXPECT_TRUE(pagina->b_imprimir->isEnabled());
        // Armed before the click, since the preview is modal. The flag records that the window
        // that opened was the preview and not a message.
        frame::teste::QuandoModal([&](QWidget* w) { previa = w->objectName() == "F_Preview"; });
        pagina->b_imprimir->click();
        ed.B_Sair->click();
    });
    r.B_AlteraClick();
    EXPECT_TRUE(previa);
    EXPECT_FALSE(ui.messages().contains("Não há Dados para Imprimir! "));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Editor, AdvanceTotalsNotesAndTheirDueDates) {
    titulo({.chave = 1, .origem = "A", .valor = 2500});
    titulo({.chave = 2, .valor = 300});
    titulo({.chave = 3, .vencimento = 40, .valor = 900});
    // Compensated: a due-date row paid 200 and a title settled with 300 of it;
    // reimbursed: 400 of a receivable of 500.
    sql("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (NUMERO_CATEGORIA, DESCRICAO) VALUES (12, 'Insumos')");
    sql("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NUMERO_NOTA, ESPECIE, SERIE, "
        "NUMERO_CATEGORIA, VALOR_TOTAL) VALUES (9, '4512', 'NFE', '1', 12, 1100)");
    // One note with two due-date rows, for titles 1 and 3. Only the row of title 1, the advance,
    // has an amount paid.
    for (int k : {1, 3})
        sql("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (ID_VENCIMENTOS_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
            "SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (:K, 9, :K, :V)",
            {{"K", k}, {"V", k == 1 ? 200 : 0}});
    sql("INSERT INTO KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (ID_PAGAMENTO_TIT_COM_ADIANT, "
        "SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_TITULO_ADIANTAMENTO, VALOR_PAGO) VALUES (1, 2, 1, 300)");
    sql("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, VALOR_PAGO) VALUES (5, 500, 400)");
    sql("INSERT INTO KORVA_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_RESARCIMENTO, SEQUENCIAL_TITULO_PAGAR, "
        "SEQUENCIAL_TITULO_RECEBER) VALUES (1, 1, 5)");
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    r.AbreTitulos(1, 0, "S", "S", "S");
    QStringList vencimentos;
    durante(ed, [&] {
        auto* pagina = dynamic_cast<PaginaCompensacao*>(ed.Provedor("TabSheet6"));
        ASSERT_TRUE(pagina);
        auto valor = [&](const char* c) { return pagina->Q_Total.FieldByName(c).DisplayText(); };
        EXPECT_EQ(valor("VALOR_ADIANTAMENTO"), "2.500,00");
        // 200 from the due-date row plus 300 from the settled title make 500. With 400 reimbursed,
        // the balance is 2500 - 500 - 400 = 1600.
        EXPECT_EQ(valor("T_COMPENSADO"), "500,00");
        EXPECT_EQ(valor("T_RESARCIDO"), "400,00");
        EXPECT_EQ(valor("SALDO"), "1.600,00");
        auto& n = pagina->Q_NotaEntrada;
        // The note must appear once although two due-date rows point to it. The fields below are
        // read from the current row, so the test stops here on any other count.
        ASSERT_EQ(n.RecordCount(), 1);
        EXPECT_EQ(n.FieldByName("ESPECIE").AsString() + "/" + n.FieldByName("SERIE").AsString() + "/" +
                      n.FieldByName("DESC_CATEGORIA").AsString(),
                  "NFE/1/12 - Insumos");
        EXPECT_EQ(n.FieldByName("VALOR_PAGO").AsString(), "200");
        // "&Vencimentos": the note's titles through their due-date rows.
        frame::teste::QuandoModal([&](QWidget* w) {
            auto* d = qobject_cast<TF_Titulo_Pagar_Vencimentos_Notas_Entrada*>(w);
            // Another kind of window leaves vencimentos empty, and the comparison after closing
            // then fails.
            if (!d) return;
            auto& q = d->Q_VencimentosNotaEntrada;
            for (q.First(); !q.Eof(); q.Next())
                vencimentos << QString::fromStdString(q.FieldByName("NUMERO_TITULO").AsString() + "|" +
                                                      q.FieldByName("ORIGEM").AsString()) +
                                   "|" + q.FieldByName("VALOR_ABERTO").DisplayText();
        });
        pagina->SpeedButton6->click();
        ed.B_Sair->click();
    });
    r.B_AlteraClick();
    // Title 2 is missing on purpose: it was settled with the advance but has no due-date row for
    // this note.
    EXPECT_EQ(vencimentos, QStringList({"T1|Adiantamentos|2.500,00", "T3|Outras Despesas|900,00"}));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Editor, ExitsNameTheBankRefuseABlockedSupplierAndShowTheRate) {
    sql("UPDATE KORVA_FIN.BANCO SET NOME = 'Bradesco' WHERE CODIGO_BANCO = 237");
    sql("INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (3, 'Euro', 'EUR')");
    sql("INSERT INTO KORVA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (3, :D, 6.125)", {{"D", hoje()}});
    // Currency 2 becomes the configured foreign one, which makes currency 3 the extra one whose
    // rate has to be shown. The CNPJ mask is the one expected on the payee page.
    sql("UPDATE KORVA.CONFIG_KORVA SET MOEDA_ESTRANGEIRA1 = 2, MASCARA_CNPJ = '99.999.999/9999-99', MASCARA_CPF = "
        "'999.999.999-99'");
    sql("UPDATE KORVA_MAT.FORNECEDOR SET BLOQUEADO = 1 WHERE CODIGO_FORNECEDOR = 13");
    titulo({.chave = 1, .empresa = 2, .local = 2});  // company 2 lets the title be changed
    RegistroTituloPagar r;
    TF_Titulo_Pagar_Detalhe ed(r);
    r.AbreTitulos(1, 0);
    // Types into the field, commits the text to the dataset and then calls the exit handler
    // directly. The commit comes first because the handler works on the dataset, and the direct
    // call lets an Abort reach EXPECT_THROW.
    auto sai = [](korva::widgets::DBEdit* e, const QString& texto) {
        ASSERT_TRUE(e->isEnabled()) << e->objectName().toStdString();
        e->clear();
        QTest::keyClicks(e, texto);
        ASSERT_TRUE(e->link()->commit());
        if (auto saida = frame::OnExitDe(e)) saida();
    };
    durante(ed, [&] {
        auto& t = r.Q_TituloPagar;
        ASSERT_EQ(t.State(), db::DatasetState::Edit);
        sai(ed.DBEdit10, "237");
        EXPECT_EQ(t.FieldByName("NOME_BANCO").AsString(), "Bradesco");

        // The stored situation is 'A'; the computed one says blocked.
        EXPECT_THROW(sai(ed.DBEdit2, "13"), korva::Abort);
        EXPECT_EQ(ui.lastMessage().toStdString(), "Não é possível realizar esta operação com um fornecedor bloqueado");

        // A third currency shows the day's rate; the national one hides it.
        sai(ed.DBEdit4, "3");
        // The expected text holds a literal day, so it has to match the fixture's hoje(), under
        // which the rate was inserted.
        EXPECT_EQ(t.FieldByName("COTACAO_DIA").AsString(), "10/06/2025 - 6,125");
        // isHidden reports the widget's own flag, while isVisible would also be false for a shown
        // control on a tab that is not current.
        EXPECT_FALSE(ed.DBText28->isHidden());
        EXPECT_FALSE(ed.findChild<QWidget*>("pCotacao")->isHidden());
        EXPECT_EQ(ed.findChild<QLabel*>("lbMoedaEstrangeira")->text(), "EUR");
        sai(ed.DBEdit4, "1");
        EXPECT_TRUE(ed.DBText28->isHidden());
        EXPECT_TRUE(ed.findChild<QWidget*>("pCotacao")->isHidden());

        // The payee page masks the payee's document by its person type.
        t.FieldByName("TIPO_PESSOA_FAVORECIDO_CCE").SetValue("J");
        // The person type is set before the switch because showing the page is what updates the
        // label and the mask. J gives the CNPJ label and the mask configured above.
        ed.PageControl1->setCurrentWidget(ed.Pagina("tbFavorecido"));
        EXPECT_EQ(ed.lblCNPJ->text(), "CNPJ");
        EXPECT_EQ(ed.findChild<korva::widgets::DBEdit*>("DBText11")->inputMask(), "99.999.999/9999-99");
        // The fields typed above leave the title modified, so leaving asks about saving, and No
        // keeps the stored row as it was.
        ui.answer(ui::Button::No);
        ed.B_Sair->click();
    });
    r.B_AlteraClick();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

}  // namespace
}  // namespace korva::payables::teste
