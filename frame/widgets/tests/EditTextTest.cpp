// Data edits bound to a real dataset: the display text (the field's display
// format) while the edit is not being worked on, the edit text while it is,
// and the typed value kept through leaving, posting and cancelling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "ui/ScriptedUi.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

using namespace korva::widgets;
using korva::db::Dataset;
using korva::db::DatasetState;

namespace {

class EditText : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        banco = korva::db::Connection::openAsOwner(dir.filePath("t.db").toStdString());
        banco->execute(
            "CREATE TABLE KORVA.T_CAMPOS (ID NUMBER(10) PRIMARY KEY, VALOR NUMBER(15,2), PESO NUMBER, "
            "QUANTIDADE NUMBER(10), DATA DATE, NOME VARCHAR2(20))");
        banco->execute(
            "INSERT INTO KORVA.T_CAMPOS VALUES (1, 5000, 0.5, 12345, TO_DATE('17/12/2026', 'DD/MM/YYYY'), 'ANA')");
        banco->execute("INSERT INTO KORVA.T_CAMPOS (ID) VALUES (2)");
        q.SetConnection(banco.get());
        q.SetCachedUpdates(true);
        q.SQL().add("SELECT ID, VALOR, PESO, QUANTIDADE, DATA, NOME FROM KORVA.T_CAMPOS ORDER BY ID");
        q.Open();
        q.FieldByName("VALOR").SetDisplayFormat(QStringLiteral("##,###,##0.00"));
        q.FieldByName("QUANTIDADE").SetDisplayFormat(QStringLiteral(",0"));
        q.FieldByName("DATA").SetDisplayFormat(QStringLiteral("dd/mm/yy"));

        auto* layout = new QHBoxLayout(&janela);
        outro = new Edit(&janela);
        edit = new DBEdit(&janela);
        layout->addWidget(outro);
        layout->addWidget(edit);
        janela.show();
        janela.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        outro->setFocus(Qt::OtherFocusReason);
    }
    void TearDown() override { q.Close(); }

    void liga(const char* campo) { edit->setBinding(new DatasetFieldBinding(q, QString::fromLatin1(campo))); }
    // Tab into the edit as a user does: the whole text is selected.
    void entra() {
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }
    void sai() { outro->setFocus(Qt::TabFocusReason); }

    korva::ui::ScriptedUi ui;
    QTemporaryDir dir;
    std::unique_ptr<korva::db::Connection> banco;
    Dataset q;
    QWidget janela;
    Edit* outro = nullptr;
    DBEdit* edit = nullptr;
};

struct Caso {
    const char* campo;
    const char* exibido;  // not focused: the display format
    const char* editado;  // focused: the value as typed
    const char* digitado;
    const char* gravado;    // the field's plain text after leaving
    const char* reexibido;  // shown again after leaving
};

const Caso kCasos[] = {
    {"VALOR", "5.000,00", "5000", "1234,5", "1234,5", "1.234,50"},  // money with a display format
    {"PESO", "0,5", "0,5", "2,25", "2,25", "2,25"},                 // float without one
    {"QUANTIDADE", "12.345", "12345", "678901", "678901", "678.901"},
    {"DATA", "17/12/26", "17/12/2026", "05/01/2027", "05/01/2027", "05/01/27"},
    {"NOME", "ANA", "ANA", "BETO", "BETO", "BETO"},
};

TEST_F(EditText, DisplayTextUnlessFocusedAndTheTypedValueIsStored) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.campo);
        q.First();
        liga(c.campo);
        EXPECT_EQ(edit->text(), c.exibido);
        entra();
        EXPECT_EQ(edit->text(), c.editado);
        EXPECT_EQ(edit->selectedText(), c.editado);  // Tab still selects what is there to type over
        QTest::keyClicks(edit, c.digitado);
        EXPECT_EQ(q.State(), DatasetState::Edit);
        sai();
        EXPECT_EQ(QString::fromStdString(q.FieldByName(c.campo).AsString()), c.gravado);
        EXPECT_EQ(edit->text(), c.reexibido);
        // Another row, and a Null, while not focused.
        q.Cancel();
        q.Next();
        EXPECT_EQ(edit->text(), "");
    }
}

TEST_F(EditText, TypedValueSurvivesPostAndCancelWhileFocused) {
    liga("VALOR");
    entra();
    QTest::keyClicks(edit, "7500");
    q.Post();  // the edit writes first, and keeps the edit text while focused
    EXPECT_EQ(q.FieldByName("VALOR").AsString(), "7500");
    EXPECT_EQ(edit->text(), "7500");
    sai();
    EXPECT_EQ(edit->text(), "7.500,00");

    entra();
    QTest::keyClicks(edit, "1");
    q.Cancel();  // the pending key is dropped, the stored value shown for editing
    EXPECT_EQ(edit->text(), "7500");
    EXPECT_FALSE(edit->link()->isModified());
    sai();
    EXPECT_EQ(edit->text(), "7.500,00");
    EXPECT_EQ(q.FieldByName("VALOR").AsString(), "7500");

    // Escape drops the typed text and shows the value for editing again.
    entra();
    QTest::keyClicks(edit, "9");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "7500");
}

TEST_F(EditText, KeysReachingAnUnfocusedEditWorkOnTheEditText) {
    liga("VALOR");
    // As a script types without moving the focus: the keys go to "5000", not to "5.000,00".
    edit->setCursorPosition(edit->text().size());
    QTest::keyClicks(edit, "1");
    EXPECT_EQ(edit->text(), "50001");
    ASSERT_TRUE(edit->link()->commit());
    EXPECT_EQ(q.FieldByName("VALOR").AsString(), "50001");
    EXPECT_EQ(edit->text(), "50.001,00");

    // Cleared first, the keys make the whole value.
    edit->clear();
    QTest::keyClicks(edit, "42");
    ASSERT_TRUE(edit->link()->commit());
    EXPECT_EQ(edit->text(), "42,00");

    // All selected, the keys replace it.
    edit->selectAll();
    QTest::keyClicks(edit, "3");
    ASSERT_TRUE(edit->link()->commit());
    EXPECT_EQ(q.FieldByName("VALOR").AsString(), "3");
}

TEST_F(EditText, ReadOnlyFieldShowsItsDisplayTextAlsoFocused) {
    q.FieldByName("VALOR").SetReadOnly(true);
    liga("VALOR");
    EXPECT_EQ(edit->cursorPosition(), 0);  // a long figure reads from its start
    entra();
    EXPECT_EQ(edit->text(), "5.000,00");
    QTest::keyClicks(edit, "1");
    EXPECT_EQ(edit->text(), "5.000,00");
    // Editable again while focused: the value comes for editing.
    q.FieldByName("VALOR").SetReadOnly(false);
    q.Edit();
    EXPECT_EQ(edit->text(), "5000");
}

TEST_F(EditText, FormatsSetAfterBindingShowAtOnceAndTheEditFormatShapesTheEditText) {
    liga("VALOR");
    q.FieldByName("VALOR").SetDisplayFormat(QStringLiteral("#,##0.000"));  // as a window's AfterOpen does
    EXPECT_EQ(edit->text(), "5.000,000");
    q.FieldByName("VALOR").SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    q.FieldByName("VALOR").SetEditFormat(QStringLiteral("0.00"));
    EXPECT_EQ(edit->text(), "5.000,00");
    entra();
    EXPECT_EQ(edit->text(), "5000,00");
    QTest::keyClicks(edit, "12,3");
    sai();
    EXPECT_EQ(q.FieldByName("VALOR").AsString(), "12,3");
    EXPECT_EQ(edit->text(), "12,30");
}

// A number edit refuses, as they are typed, the keys that would leave what its
// field cannot hold: letters, decimals in an integer field, more decimals or
// integer digits than the declared NUMBER(p,s).
TEST_F(EditText, NumberEditsRefuseWhatTheFieldCannotHold) {
    struct Tecla {
        const char* campo;
        const char* digitado;
        const char* fica;
    } casos[] = {
        {"QUANTIDADE", "12a3", "123"},
        {"QUANTIDADE", "1,7", "17"},                   // NUMBER(10): no decimal comma
        {"QUANTIDADE", "123456789012", "1234567890"},  // ten digits at most
        {"VALOR", "12x,5", "12,5"},
        {"VALOR", "1,239", "1,23"},                    // two decimals
        {"VALOR", "12345678901234", "1234567890123"},  // NUMBER(15,2): thirteen integer digits
        {"VALOR", "-7,5", "-7,5"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.digitado);
        q.First();
        liga(c.campo);
        entra();
        QTest::keyClicks(edit, c.digitado);
        EXPECT_EQ(edit->text(), c.fica);
        sai();
        q.Cancel();
    }
    EXPECT_TRUE(ui.calls.empty());
}

// A value that reaches a number field by other ways than typing is refused
// with one message naming the field, never a raw conversion error.
TEST_F(EditText, PastedTextThatIsNoNumberGivesOneMessageNamingTheField) {
    liga("QUANTIDADE");
    entra();
    edit->selectAll();
    edit->insert(QStringLiteral("1,7"));  // as a paste through the menu
    sai();
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_TRUE(ui.lastMessage().contains(QStringLiteral("QUANTIDADE"))) << ui.lastMessage().toStdString();
    EXPECT_FALSE(ui.lastMessage().contains(QStringLiteral("ORA-"))) << ui.lastMessage().toStdString();
    EXPECT_EQ(q.FieldByName("QUANTIDADE").AsString(), "12345");
}

}  // namespace
