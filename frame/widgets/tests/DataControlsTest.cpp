/*
 * Tests the data-bound controls against a field held in memory. CampoFalso plays the dataset and
 * counts edit requests and writes, while the fixture shows the tested control beside a plain edit
 * that starts with the focus. Tests then drive the control with simulated keys, clicks and focus
 * changes, move the dataset through its own methods, and compare what the control shows with what
 * the row holds. Messages raised on the way are read from the scripted UI.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>

#include "ui/ScriptedUi.h"
#include "widgets/DataControls.h"
#include "widgets/ExtendedEditors.h"

using namespace korva::widgets;

namespace {

// A stand-in for one field of a dataset: rows, a current row, the states
// browse / edit / closed and read-only, with the notifications a dataset gives.
class CampoFalso : public FieldBinding {
public:
    explicit CampoFalso(QList<QVariant> linhas) : linhas_(std::move(linhas)) {}

    bool isActive() const override { return ativo; }
    bool isReadOnly() const override { return somenteLeitura; }
    bool isEditing() const override { return editando; }
    bool edit() override {
        // Counts refused requests too, so a test can show that a locked control never even asked.
        ++pedidosDeEdicao;
        if (!ativo || somenteLeitura || recusaEdicao) return false;
        if (!editando) {
            // Saved only on entering the edit state; a repeated request must not replace the value
            // that cancela restores.
            original_ = linhas_[atual_];
            editando = true;
            emit stateChanged();
        }
        return true;
    }
    QVariant value() const override { return linhas_[atual_]; }
    void setValue(const QVariant& v) override {
        // Throws before the assignment, so a rejected value leaves both the row and the write
        // count as they were.
        if (rejeita && v == *rejeita) throw std::runtime_error("Valor inválido para o campo");
        linhas_[atual_] = v;
        ++escritas;
        emit dataChanged();
    }

    // Changes row without updateRecord, so a pending change is not requested from the control. The
    // index is not checked and must be an existing row.
    void rola(int linha) {
        atual_ = linha;
        editando = false;
        emit dataChanged();
    }
    void grava() {  // Post: the controls write their pending change first
        // Sent while editando is still true, so that the control writes into a dataset in edit
        // state.
        emit updateRecord();
        editando = false;
        emit stateChanged();
    }
    // Needs an earlier successful edit(): until then original_ is an invalid QVariant, and that
    // would go into the row.
    void cancela() {
        linhas_[atual_] = original_;
        editando = false;
        emit stateChanged();
        emit dataChanged();
    }
    void defineSomenteLeitura(bool r) {
        somenteLeitura = r;
        emit stateChanged();
    }
    // The rows are kept and value() still returns the current one, so a control has to look at
    // isActive() to show itself empty.
    void fecha() {
        ativo = false;
        emit stateChanged();
        emit dataChanged();
    }
    QVariant linha(int i) const { return linhas_[i]; }

    bool ativo = true;
    bool somenteLeitura = false;
    bool editando = false;
    // Makes edit() fail although isReadOnly() stays false, so the control learns of the refusal
    // only by asking.
    bool recusaEdicao = false;
    std::optional<QVariant> rejeita;
    int pedidosDeEdicao = 0;
    int escritas = 0;

private:
    QList<QVariant> linhas_;
    QVariant original_;
    int atual_ = 0;
};

class DataControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        layout = new QHBoxLayout(&janela);
        outro = new Edit(&janela);
        layout->addWidget(outro);
    }
    // Shows the window with `w` added, and focuses the plain edit.
    void mostra(QWidget* w) {
        // The layout makes the window the parent of w, which is why tests create their controls
        // with new and do not delete them.
        layout->addWidget(w);
        janela.show();
        janela.activateWindow();
        // A failed ASSERT here returns from mostra only; the test that called it goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        // With the focus elsewhere, a later setFocus on the tested control is a real entry.
        outro->setFocus(Qt::OtherFocusReason);
    }

    // Declared before the window, so it is destroyed after it and still exists while the controls
    // are torn down.
    korva::ui::ScriptedUi ui;
    QWidget janela;
    QHBoxLayout* layout = nullptr;
    Edit* outro = nullptr;
};

}  // namespace

TEST_F(DataControlsTest, EditShowsTheCurrentRowAndWritesOnExit) {
    auto* campo = new CampoFalso({"ANA", "BETO", QVariant()});
    auto* edit = new DBEdit;
    edit->setBinding(campo);
    mostra(edit);
    EXPECT_EQ(edit->text(), "ANA");
    campo->rola(1);
    EXPECT_EQ(edit->text(), "BETO");
    campo->rola(2);
    EXPECT_EQ(edit->text(), "");  // Null

    campo->rola(1);
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, "CARLA");
    EXPECT_TRUE(campo->editando);  // the first key put the dataset in edit state
    // The typed text is still pending in the control; the row changes only on leaving it.
    EXPECT_EQ(campo->linha(1), "BETO");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(campo->linha(1), "CARLA");
    // Five keys, one write.
    EXPECT_EQ(campo->escritas, 1);
    EXPECT_EQ(edit->text(), "CARLA");
}

TEST_F(DataControlsTest, PendingChangeIsWrittenBeforePostAndDroppedByCancelOrEscape) {
    auto* campo = new CampoFalso({"ANA"});
    auto* edit = new DBEdit;
    edit->setBinding(campo);
    mostra(edit);
    edit->setFocus(Qt::TabFocusReason);
    // Puts the caret behind "ANA", so the typed "IS" gives "ANAIS".
    edit->setCursorPosition(3);
    QTest::keyClicks(edit, "IS");
    campo->grava();  // without leaving the edit
    EXPECT_EQ(campo->linha(0), "ANAIS");

    QTest::keyClicks(edit, "X");
    campo->cancela();
    EXPECT_EQ(edit->text(), "ANAIS");
    // A change still marked as pending would be written on the next exit or Post.
    EXPECT_FALSE(edit->link()->isModified());

    QTest::keyClicks(edit, "Y");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "ANAIS");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(campo->linha(0), "ANAIS");
    // The one write is from grava; leaving after Escape adds none.
    EXPECT_EQ(campo->escritas, 1);
}

TEST_F(DataControlsTest, ReadOnlyWhenTheDatasetIs) {
    auto* campo = new CampoFalso({"ANA"});
    auto* edit = new DBEdit;
    edit->setBinding(campo);
    mostra(edit);
    campo->defineSomenteLeitura(true);
    EXPECT_TRUE(edit->QLineEdit::isReadOnly());
    EXPECT_FALSE(edit->isReadOnly());  // the control's own flag is untouched
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, "Z");
    EXPECT_EQ(edit->text(), "ANA");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(campo->linha(0), "ANA");
    // The key was stopped by the lock itself, before any edit request.
    EXPECT_EQ(campo->pedidosDeEdicao, 0);

    campo->defineSomenteLeitura(false);
    EXPECT_FALSE(edit->QLineEdit::isReadOnly());
    edit->setReadOnly(true);  // own flag: locked whatever the dataset says
    EXPECT_TRUE(edit->QLineEdit::isReadOnly());
    edit->setReadOnly(false);

    campo->fecha();
    // The row still holds "ANA"; the empty text comes from the closed state.
    EXPECT_EQ(edit->text(), "");
    EXPECT_TRUE(edit->QLineEdit::isReadOnly());

    // Unbound: nothing to edit.
    DBEdit solto;
    EXPECT_TRUE(solto.QLineEdit::isReadOnly());
}

TEST_F(DataControlsTest, DatasetThatRefusesEditRevertsTheKey) {
    auto* campo = new CampoFalso({"ANA"});
    campo->recusaEdicao = true;
    auto* memo = new DBMemo;
    memo->setBinding(campo);
    mostra(memo);
    memo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(memo, "Z");
    // Unlike the read-only case, the key is accepted first and undone once edit() returns false.
    EXPECT_EQ(memo->toPlainText(), "ANA");
    EXPECT_FALSE(memo->link()->isModified());
}

TEST_F(DataControlsTest, MemoWritesItsLines) {
    auto* campo = new CampoFalso({"linha 1"});
    auto* memo = new DBMemo;
    memo->setBinding(campo);
    mostra(memo);
    memo->setFocus(Qt::TabFocusReason);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "linha 2");
    outro->setFocus(Qt::TabFocusReason);
    // The Return key reaches the field as a single "\n".
    EXPECT_EQ(campo->linha(0), "linha 1\nlinha 2");
}

TEST_F(DataControlsTest, DateEditWritesADateAndRefusesAnImpossibleOne) {
    auto* campo = new CampoFalso({QDate(2026, 12, 17), QVariant()});
    auto* data = new DBDateEdit;
    data->setBinding(campo);
    mostra(data);
    EXPECT_EQ(data->text(), "17/12/2026");
    campo->rola(1);
    EXPECT_TRUE(data->isEmpty());

    data->setFocus(Qt::TabFocusReason);
    data->setCursorPosition(0);
    // Digits alone are typed, day first: 05012027 reads as 5 January 2027.
    QTest::keyClicks(data, "05012027");
    QTest::keyClick(data, Qt::Key_Tab);
    EXPECT_EQ(campo->linha(1), QVariant(QDate(2027, 1, 5)));

    data->setFocus(Qt::TabFocusReason);
    data->setCursorPosition(0);
    QTest::keyClicks(data, "31022027");
    QTest::keyClick(data, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), data);  // stays for the user to correct
    EXPECT_EQ(ui.lastMessage(), "'31/02/2027' is not a valid date");
    // The refused date was not written; the row keeps the one from the first entry.
    EXPECT_EQ(campo->linha(1), QVariant(QDate(2027, 1, 5)));
}

TEST_F(DataControlsTest, FieldValidationErrorKeepsTheFocus) {
    auto* campo = new CampoFalso({"ANA"});
    campo->rejeita = QVariant("X");
    auto* edit = new DBEdit;
    edit->setBinding(campo);
    mostra(edit);
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, "X");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // The text of the exception thrown by setValue is what the user sees.
    EXPECT_EQ(ui.lastMessage(), QString::fromUtf8("Valor inválido para o campo"));
    EXPECT_EQ(campo->linha(0), "ANA");
}

TEST_F(DataControlsTest, CheckBoxWritesItsValuesAtOnce) {
    // The lower-case "n" equals neither "S" nor "N" exactly, and the box must still show
    // unchecked.
    auto* campo = new CampoFalso({"n", "S"});
    auto* check = new DBCheckBox("Ativo");
    check->setValueChecked("S");
    check->setValueUnchecked("N");
    check->setBinding(campo);
    mostra(check);
    EXPECT_FALSE(check->isChecked());
    campo->rola(1);
    EXPECT_TRUE(check->isChecked());
    campo->rola(0);
    // The click lands 8 pixels from the left edge, on the indicator. The new value is expected
    // without leaving the control.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    EXPECT_EQ(campo->linha(0), "S");

    campo->defineSomenteLeitura(true);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(campo->linha(0), "S");
}

TEST_F(DataControlsTest, LookupComboShowsTheNameAndWritesTheKey) {
    QStandardItemModel lista;
    for (auto [id, nome] : {std::pair{10, "Fazenda Boa Vista"}, std::pair{20, "Sítio Novo"}})
        lista.appendRow({new QStandardItem(QString::number(id)), new QStandardItem(QString::fromUtf8(nome))});
    // Replaces the string keys by integers, so that the lookup below compares numbers.
    for (int r = 0; r < 2; ++r) lista.item(r, 0)->setData(r == 0 ? 10 : 20, Qt::DisplayRole);

    // One row for each case: a key in the list, Null, and a key the list lacks.
    auto* campo = new CampoFalso({20.0, QVariant(), 99});
    auto* combo = new DBLookupComboBox;
    combo->setListSource(&lista, 0, 1);
    combo->setBinding(campo);
    mostra(combo);
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("Sítio Novo"));  // key 20.0 matches 20
    campo->rola(1);
    EXPECT_EQ(combo->currentIndex(), -1);
    campo->rola(2);
    EXPECT_EQ(combo->currentIndex(), -1);  // a key not in the list shows nothing

    campo->rola(0);
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Up);
    // Up moves from the second entry to the first, and its key 10 is written while the combo still
    // has the focus.
    EXPECT_EQ(campo->linha(0), QVariant(10));

    campo->defineSomenteLeitura(true);
    QTest::keyClick(combo, Qt::Key_Down);
    // On a locked field the Down key must move neither the selection nor the value.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(campo->linha(0), QVariant(10));
}

TEST_F(DataControlsTest, RadioGroupWritesTheValueOfTheChosenItem) {
    auto* campo = new CampoFalso({"FE"});
    auto* grupo = new DBRadioGroup(QString::fromUtf8("Situação"));
    grupo->setItems({"Pendente", "Fechada"});
    grupo->setValues({"PE", "FE"});
    grupo->setBinding(campo);
    mostra(grupo);
    // Items and values pair by position: "FE" is the second value, hence index 1, "Fechada".
    EXPECT_EQ(grupo->itemIndex(), 1);
    QTest::mouseClick(grupo->button(0), Qt::LeftButton, {}, QPoint(6, grupo->button(0)->height() / 2));
    EXPECT_EQ(campo->linha(0), "PE");
}

TEST_F(DataControlsTest, ExtendedEditorsFollowTheSameLink) {
    auto* campo = new CampoFalso({"12,5"});
    auto* spin = new CxDBSpinEdit;
    spin->setBinding(campo);
    mostra(spin);
    spin->setFocus(Qt::TabFocusReason);
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Tab);
    // One step up adds 1 to 12,5, and the result returns as text with a decimal comma, as it came.
    EXPECT_EQ(campo->linha(0), "13,5");
}
