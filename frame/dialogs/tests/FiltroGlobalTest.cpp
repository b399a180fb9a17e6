/*
 * Drives the filter dialog against a small table of people and checks the condition text, the
 * ORDER BY clause and the final SQL. Calling Filtro with false runs the dialog modally, so the
 * tests queue a timer beforehand to press its buttons from inside its event loop; with true it
 * builds and tests the statement without any interaction. The dialog object keeps its condition,
 * extra condition and sort list between calls, and the tests build on that by changing one piece
 * at a time.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

#include "db/Dataset.h"
#include "dialogs/C_FiltroGlobal.h"
#include "dialogs/tests/PessoaTeste.h"
#include "frame/Excecoes.h"
#include "frame/tests/QStringPrint.h"
#include "ui/ScriptedUi.h"
#include "widgets/Controls.h"

using namespace korva::frame;
using korva::db::Dataset;
using korva::frame::teste::kBase;

namespace {

class FiltroGlobal : public teste::PessoaTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        // The extra person has an apostrophe in the name and no fourth value, next to the rows the
        // base fixture supplies.
        criaPessoas({"INSERT INTO KORVA_PEC.PESSOA VALUES ('03', 'D''AVILA', 12.5, NULL)"});
        d.SQL_MAINTABLE = kBase;
    }

    // The dialog prepared as Filtro prepares it, without running it.
    void prepara() {
        // Queued before the call because Filtro blocks until the dialog closes; the click then
        // fires inside its loop. The field lists stay filled after the cancel, which the tests
        // rely on.
        QTimer::singleShot(0, [this] { d.B_Cancela->click(); });
        d.Filtro(tabela, false);
    }
    // Must return void because ASSERT_EQ leaves by a plain return. That ends only this helper, so
    // the calling test goes on after a failure here.
    void seleciona(QListWidget* l, const QString& campo) {
        const auto itens = l->findItems(campo, Qt::MatchExactly);
        ASSERT_EQ(itens.size(), 1) << campo.toStdString();
        l->setCurrentItem(itens[0]);
    }
    // Finds a button by its object name; an unknown name gives null, and the callers click without
    // checking.
    QToolButton* botao(const char* nome) { return d.findChild<QToolButton*>(nome); }

    TF_FiltroGlobal d;
};

// The value's form follows the field: text is trimmed and its quotes doubled (" D'AVILA " gives
// 'D''AVILA'), a decimal comma becomes a point (12,5 gives 12.5), and dates are read day first
// (1/2/2024 gives 01/02/2024). The like buttons quote even a number, so " 1 " on VALOR gives '1%'.
// A refused or empty answer appends nothing.
TEST_F(FiltroGlobal, OperatorButtonsAppendComparisonsWithLiterals) {
    prepara();
    struct Caso {
        const char* campo;  // "" : no field selected
        const char* botao;
        QStringList respostas;
        QString acrescentado;
        QString mensagem;
    } casos[] = {
        {"NOME", "SpeedButton3", {" D'AVILA "}, " \"NOME\" = 'D''AVILA'", ""},
        {"", "SpeedButton9", {}, " AND ", ""},
        {"VALOR", "SpeedButton16", {"12,5"}, " \"VALOR\" > 12.5", ""},
        {"VALOR",
         "SpeedButton6",
         {"0 OR 1=1"},
         "",
         "Número Inválido!\n\rO campo VALOR aceita apenas números: 0 OR 1=1"},
        {"CODIGO", "SpeedButton13", {"01"}, " \"CODIGO\" <= '01'", ""},
        {"CODIGO", "SpeedButton14", {""}, "", ""},
        {"NASCIMENTO", "SpeedButton15", {"1/2/2024"}, " \"NASCIMENTO\" >= TO_DATE('01/02/2024', 'DD-MM-YYYY')", ""},
        {"NASCIMENTO", "SpeedButton3", {"30/02/2024"}, "", DataInvalidaEstilo},
        {"NASCIMENTO",
         "SpeedButton12",
         {"01/01/2024", "31/12/2024"},
         " \"NASCIMENTO\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND TO_DATE('31/12/2024', 'DD-MM-YYYY')",
         ""},
        {"VALOR", "SpeedButton7", {" 1 "}, " \"VALOR\" like '1%'", ""},
        {"NOME", "SpeedButton10", {"O'"}, " \"NOME\" like '%O'''", ""},
        {"NOME", "SpeedButton11", {"JO"}, " \"NOME\" like '%JO%'", ""},
        {"", "SpeedButton3", {"1"}, "", "Selecione um campo disponível!"},
        {"", "SpeedButton12", {}, "", "Selecione um campo disponível!"},
        {"", "SpeedButton11", {}, "", "Nenhum campo foi selecionado !"},
        {"", "SpeedButton8", {}, " OR ", ""},
        {"", "SpeedButton4", {}, " ( ", ""},
        {"", "SpeedButton5", {}, " ) ", ""},
    };
    for (const Caso& c : casos) {
        // The leading X proves that a button appends to the text instead of replacing it.
        d.MemoWhere->setPlainText("X");
        ui.calls.clear();
        // Selection and current item are separate in Qt, so both are cleared or the previous
        // case's field could still count as chosen.
        d.ListFieldWhere->clearSelection();
        d.ListFieldWhere->setCurrentItem(nullptr);
        if (*c.campo) seleciona(d.ListFieldWhere, c.campo);
        // Answers are queued before the click because the prompts are served while the click is
        // being handled.
        for (const QString& r : c.respostas) ui.answerInput(r);
        botao(c.botao)->click();
        EXPECT_EQ(d.MemoWhere->toPlainText(), "X" + c.acrescentado) << c.botao;
        EXPECT_EQ(ui.messages(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem}) << c.botao;
        // Each queued answer must have been consumed: the BETWEEN case needs both of its dates,
        // and a leftover would feed the next case.
        EXPECT_EQ(ui.pending(), 0u) << c.botao;
    }
    d.SpeedButton1->click();
    EXPECT_EQ(d.MemoWhere->toPlainText(), "");
}

TEST_F(FiltroGlobal, TheSortListGivesItsClause) {
    // Set before the dialog is prepared, so that filling the available fields can leave out the
    // one already chosen.
    d.DefineOrdemTextoVirgulas("VALOR");
    prepara();
    EXPECT_EQ(d.ListFieldOrder->count(), 3);  // VALOR is already chosen
    seleciona(d.ListFieldOrder, "NOME");
    d.ckDesc->setChecked(true);
    d.B_adiciona->click();
    // The box is read at the moment of adding, so it is cleared before CODIGO or that would be
    // descending too.
    d.ckDesc->setChecked(false);
    seleciona(d.ListFieldOrder, "CODIGO");
    d.B_adiciona->click();
    // In the clause the quotes enclose only the field name and desc stays outside; in the comma
    // text below they enclose the whole item, because it contains a space.
    EXPECT_EQ(d.ClausulaOrdem(), "VALOR,\"NOME\" desc,CODIGO");
    EXPECT_EQ(d.OrdemTextoVirgulas(), "VALOR,\"NOME desc\",CODIGO");
    seleciona(d.ListFieldOrderSelect, "VALOR");
    d.B_Remove->click();
    EXPECT_EQ(d.ClausulaOrdem(), "\"NOME\" desc,CODIGO");
    seleciona(d.ListFieldOrderSelect, "NOME desc");
    d.B_Remove->click();
    // Removing the item "NOME desc" gives the field back under its bare name, without the
    // direction.
    EXPECT_EQ(d.ListFieldOrder->findItems("NOME", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(ListaDeTextoVirgulas("VALOR,\"NOME desc\",CODIGO"), (QStringList{"VALOR", "NOME desc", "CODIGO"}));
    EXPECT_EQ(ListaDeTextoVirgulas("\"NOME\""), QStringList{"NOME"});
}

TEST_F(FiltroGlobal, TheStatementIsBuiltTestedAndReturned) {
    EXPECT_EQ(d.Filtro(tabela, true), "SELECT * FROM ( " + kBase + ") X");
    // The test statement adds a condition that is never true, so the database checks the syntax
    // without returning rows.
    EXPECT_EQ(QString::fromStdString(d.Query1->SQL().text()), "SELECT * FROM ( " + kBase + ") X where 1 = 0");

    d.MemoWhere->setPlainText("\"VALOR\" > 1");
    d.CONDICAO_EXTRA = "NOME LIKE 'J%'";
    d.DefineOrdemTextoVirgulas("\"NOME desc\"");
    // Each condition gets its own parentheses, so an OR typed by the user cannot change how the
    // extra condition binds.
    EXPECT_EQ(d.Filtro(tabela, true), "SELECT * FROM ( " + kBase +
                                          ") X where (\"VALOR\" > 1) AND (NOME LIKE 'J%')/* Clausula ORDER BY */ "
                                          "order by \"NOME\" desc");
    d.MemoWhere->clear();
    EXPECT_EQ(d.Filtro(tabela, true),
              "SELECT * FROM ( " + kBase + ") X where (NOME LIKE 'J%')/* Clausula ORDER BY */ order by \"NOME\" desc");

    // A condition the database refuses: the message with the database's text, then a silent stop.
    d.MemoWhere->setPlainText("NOME =");
    EXPECT_THROW(d.Filtro(tabela, true), korva::Abort);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(
        ui.lastMessage().startsWith("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\rORA-"))
        << ui.lastMessage().toStdString();
}

TEST_F(FiltroGlobal, ARefusedConditionKeepsTheDialogOpenAndCancelReturnsTheCurrentSql) {
    int tentativas = 0;
    // OK is clicked first and visibility read straight after, so the count reaches 1 only if the
    // refusal left the dialog open.
    QTimer::singleShot(0, [&] {
        d.MemoWhere->setPlainText("NOME = = 1");
        d.B_OK->click();
        tentativas += d.isVisible() ? 1 : 0;
        d.B_Cancela->click();
    });
    // Cancel returns the SQL in use as it was, without the SELECT * FROM wrapper.
    EXPECT_EQ(d.Filtro(tabela, false), kBase);
    EXPECT_EQ(tentativas, 1);
    EXPECT_EQ(ui.messages().size(), 1);
}

}  // namespace
