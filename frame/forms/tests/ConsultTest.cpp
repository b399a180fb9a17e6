/*
 * Drives a query window over a real temporary table and checks its tool bar, find, Enter key,
 * title sorts, failing reopen and print dialog. Window and test share the fixture's dataset q, so
 * what the window does to the query is read straight from q. Reported errors are collected in
 * erros, and the printer dialog is answered by the scripted ui.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/DatasetModel.h"
#include "forms/C_Consult_Form5.h"
#include "forms/tests/BasesTeste.h"
#include "grid/Grid.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"
#include "widgets/PrintDialog.h"

using namespace korva::frame;
using korva::db::Value;
using korva::ui::Button;
using korva::widgets::DatasetFieldBinding;
using korva::widgets::DBEdit;

namespace {

// A query window over T_BASE: a grid bound to the query, an edit on NOME
// and a memo; its find handler records what the field held when it ran.
class Consulta : public TF_Consult_Form5 {
public:
    // Keeps only a reference to the dataset, which must outlive the window. The tests meet this
    // because q belongs to the fixture and the window is a local of the test body.
    explicit Consulta(korva::db::Dataset& ds) : q(ds), modelo(new korva::db::DatasetModel(&ds, this)) {
        auto* l = new QVBoxLayout(areaCliente());
        grade = new korva::grid::Grid(areaCliente());
        grade->setObjectName("DBGrid1");
        grade->setModel(modelo);
        for (const char* f : {"ID", "NOME", "VALOR"}) {
            korva::grid::Column c;
            // The columns are named by field, so title index 0 is ID, 1 is NOME and 2 is VALOR in
            // the tests below.
            c.field = QString::fromLatin1(f);
            grade->addColumn(c);
        }
        LigaCliqueTitulo(grade);
        nome = new DBEdit(areaCliente());
        nome->setObjectName("DBEdit1");
        nome->setBinding(new DatasetFieldBinding(ds, "NOME"));
        memo = new QPlainTextEdit(areaCliente());
        l->addWidget(grade);
        l->addWidget(nome);
        l->addWidget(memo);
    }
    // Looks only after the inherited handler has run, so it sees the state a descendant's search
    // would start from.
    void B_LocalizaClick() override {
        TF_Consult_Form5::B_LocalizaClick();
        vistoNaBusca = q.FieldByName("NOME").AsString();
        focoNaBusca = focusWidget();
    }
    korva::db::Dataset& q;
    korva::db::DatasetModel* modelo;
    korva::grid::Grid* grade;
    DBEdit* nome;
    QPlainTextEdit* memo;
    std::string vistoNaBusca;
    // Starts as an address no widget has, so the null expected later proves that the handler ran
    // and found no focus.
    QWidget* focoNaBusca = reinterpret_cast<QWidget*>(1);
};

class Consultas : public teste::BasesTeste {
protected:
    void SetUp() override {
        BasesTeste::SetUp();
        // ID order and NOME order differ, so a sort shows.
        sql("INSERT INTO KORVA.T_BASE (ID, NOME, VALOR) VALUES (3, 'AAA', 15)");
        // Drops the fixture's ORDER BY ID, so the first title click meets a statement with no
        // order.
        q.SQL().setText("SELECT ID, NOME, VALOR FROM KORVA.T_BASE");
        q.Open();
    }
    // Reads the IDs in the order the query delivers them. It moves the current record and leaves
    // the dataset at its end.
    std::vector<std::int64_t> ids() {
        std::vector<std::int64_t> v;
        for (q.First(); !q.Eof(); q.Next()) v.push_back(q.FieldByName("ID").AsInteger());
        return v;
    }
};

// Delivers the key press straight to the control and returns once it is handled; only Return
// carries a text.
void tecla(QWidget* alvo, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : QString());
    QApplication::sendEvent(alvo, &press);
}

TEST_F(Consultas, ToolBarHoldsExitDividerAndTheFourButtonsInOrder) {
    Consulta c(q);
    EXPECT_EQ(c.objectName(), "F_Consult_Form5");
    EXPECT_EQ(c.windowTitle(), "F_Consult_Form5");
    EXPECT_TRUE(c.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(c.windowFlags() & Qt::WindowMinimizeButtonHint);
    QStringList ordem;
    // Layout items that hold no widget, such as spacers, give null and are left out of the order.
    for (int i = 0; i < c.ToolBar1->layout()->count(); ++i)
        if (QWidget* w = c.ToolBar1->layout()->itemAt(i)->widget()) ordem << w->objectName();
    EXPECT_EQ(ordem, QStringList({"B_Sair", "ToolButton1", "B_Localiza", "b_detalhe", "b_imprime", "b_grafico"}));
    struct {
        QToolButton* b;
        const char* texto;
        const char* dica;
        bool visivel;
    } botoes[] = {{c.B_Localiza, "&Localizar", "Localiza um registro", true},
                  {c.b_detalhe, "&Detalhes", "Exibir detalhes do item selecionado", true},
                  {c.b_imprime, "&Imprime", "Imprimir os dados da consulta", true},
                  {c.b_grafico, "&Gráfico", "Exibir o gráfico da consulta", false}};
    for (const auto& b : botoes) {
        EXPECT_EQ(b.b->text(), QString::fromUtf8(b.texto));
        EXPECT_EQ(b.b->toolTip(), QString::fromUtf8(b.dica));
        // isHidden() tells an explicit hide apart even though this window is never shown;
        // isVisible() would be false for all four buttons.
        EXPECT_EQ(!b.b->isHidden(), b.visivel) << b.texto;
    }
    EXPECT_EQ(c.findChild<korva::widgets::PrintDialog*>("PrintDialog1"), c.PrintDialog1);
}

TEST_F(Consultas, FindWritesThePendingEditBeforeTheDescendantSearches) {
    Consulta c(q);
    c.show();
    // Keyboard focus needs an active window, otherwise setFocus() would not take effect yet.
    QApplication::setActiveWindow(&c);
    c.nome->setFocus();
    // With the old text selected, the typed keys replace ALFA instead of being added to it.
    c.nome->selectAll();
    QTest::keyClicks(c.nome, "OMEGA");
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "ALFA");  // still only in the control
    // A click() from code does not move the focus, so only the find handler itself can have
    // written the pending text and cleared the focus.
    c.B_Localiza->click();
    EXPECT_EQ(c.vistoNaBusca, "OMEGA");
    EXPECT_EQ(c.focoNaBusca, nullptr);
}

TEST_F(Consultas, EnterLeavesEditsAndKeepsMemos) {
    Consulta c(q);
    c.show();
    QApplication::setActiveWindow(&c);
    c.nome->setFocus();
    tecla(c.nome, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), c.memo);
    tecla(c.memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), c.memo);
    // One line break, from the second Return: the first one moved the focus without leaking into
    // the memo.
    EXPECT_EQ(c.memo->toPlainText(), "\n");
}

TEST_F(Consultas, TitleClickSortsAscendingAndReplacesThePreviousOrder) {
    Consulta c(q);
    c.show();
    emit c.grade->titleClicked(1);  // NOME
    // By name the rows are AAA (3), ALFA (1), BETA (2).
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{3, 1, 2}));
    emit c.grade->titleClicked(1);  // again: still ascending
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{3, 1, 2}));
    emit c.grade->titleClicked(2);  // VALOR replaces NOME
    // By value they are 10 (1), 15 (3), 20 (2); a leftover NOME order would still give 3, 1, 2.
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 3, 2}));
    emit c.grade->titleClicked(0);
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 2, 3}));
    // After four clicks there is one ORDER BY and one of each marker line, so the earlier sorts
    // left nothing behind.
    EXPECT_EQ(q.SQL().text(),
              "SELECT ID, NOME, VALOR FROM KORVA.T_BASE\n/* Clausula WHERE */\n/* Clausula ORDER BY */\n"
              "ORDER BY \"ID\"");
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(Consultas, FailingReopenReachesTheErrorDialogWithTheCursorBack) {
    sql("CREATE TABLE KORVA.T_SOME (ID NUMBER(5))");
    q.SQL().setText("SELECT ID FROM KORVA.T_SOME");
    q.Open();
    Consulta c(q);
    c.show();
    // Dropped only after the query has opened once, so the failure comes from the reopen that the
    // title click causes.
    sql("DROP TABLE KORVA.T_SOME");
    // Column 0 is ID, the one grid column that T_SOME also has.
    emit c.grade->titleClicked(0);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_FALSE(q.Active());
    // The rewritten SQL stays in place although the query is closed.
    EXPECT_TRUE(q.SQL().text().ends_with("ORDER BY \"ID\""));
    // No override cursor left means the hourglass was taken back while the error passed through.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Consultas, PrintDialogKeepsTheChoiceOrTheOldSetupWhenCancelled) {
    Consulta c(q);
    korva::ui::PrintSetup escolha;
    escolha.printerName = "Matricial";
    escolha.copies = 2;
    escolha.fromPage = 2;
    escolha.toPage = 3;
    ui.answerPrinter(escolha);
    EXPECT_TRUE(c.PrintDialog1->Execute());
    EXPECT_EQ(c.PrintDialog1->Setup.printerName, "Matricial");
    EXPECT_EQ(c.PrintDialog1->Setup.copies, 2);
    EXPECT_EQ(c.PrintDialog1->Setup.fromPage, 0);  // no page range without PageNumbers
    // No value stands for a cancelled dialog: Execute() answers false and the earlier printer
    // stays in Setup.
    ui.answerPrinter(std::nullopt);
    EXPECT_FALSE(c.PrintDialog1->Execute());
    EXPECT_EQ(c.PrintDialog1->Setup.printerName, "Matricial");
    // With page ranges allowed, the same answer now keeps its pages 2 to 3, which the first run
    // turned into 0.
    c.PrintDialog1->PageNumbers = true;
    ui.answerPrinter(escolha);
    ASSERT_TRUE(c.PrintDialog1->Execute());
    EXPECT_EQ(c.PrintDialog1->Setup.fromPage, 2);
    EXPECT_EQ(c.PrintDialog1->Setup.toPage, 3);
}

}  // namespace
