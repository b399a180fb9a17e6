/*
 * Drives a numeric edit that uses a comma for decimals, through real key, mouse and focus events
 * as well as through its setters. The fixture shows the edit beside a plain edit in an active
 * window and counts beeps, exits and focus arrivals, and tests compare those counts with the text,
 * caret and selection left behind. The checks cover display with and without focus, the rule for
 * each kind of key, how text turns into a double or an exact Money, and when an out-of-range value
 * holds the focus. The parsing test builds its own edit, since it needs no window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

#include "ui/ScriptedUi.h"
#include "widgets/NumEdit.h"

using namespace korva::widgets;

namespace {

// Counts the times a control took the focus.
class ContaEntradas : public QObject {
public:
    int entradas = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) ++entradas;
        // False lets the event go on to the watched control, so counting doesn't disturb the focus
        // change.
        return false;
    }
};

// A shown, active window with the numeric edit and a plain edit after it.
class NumEditTest : public ::testing::Test {
protected:
    // The focus moves to the second edit before the counters are cleared: that move itself raises
    // an exit and a focus arrival, which would otherwise be counted in each test. A test therefore
    // starts with the numeric edit unfocused.
    void SetUp() override {
        auto* layout = new QHBoxLayout(&janela);
        numero = new TNumEdit(&janela);
        numero->setObjectName("NE_Valor");
        numero->setMinimumWidth(160);
        proximo = new Edit(&janela);
        layout->addWidget(numero);
        layout->addWidget(proximo);
        proximo->installEventFilter(&entradasProximo);
        QObject::connect(numero, &TNumEdit::beeped, [this] { ++bipes; });
        QObject::connect(numero, &TNumEdit::exited, [this] { ++saidas; });
        janela.show();
        janela.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        proximo->setFocus(Qt::OtherFocusReason);  // the window gave the first control the focus
        entradasProximo.entradas = 0;
        saidas = 0;
    }

    // When the edit already has the focus, setFocus changes nothing, so a repeated call neither
    // selects the text nor raises events.
    void foca() {
        numero->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(numero->hasFocus());
    }

    QWidget janela;
    TNumEdit* numero = nullptr;
    Edit* proximo = nullptr;
    ContaEntradas entradasProximo;
    int bipes = 0;
    int saidas = 0;
};

}  // namespace

TEST_F(NumEditTest, ShowsSeparatorsOnlyWithoutFocus) {
    numero->SetValue(1234.5);
    // The stored text has no thousands separators even while unfocused; only the displayed text
    // gets them. Both are padded to the decimals in force, here two.
    EXPECT_EQ(numero->text(), "1234,50");
    EXPECT_EQ(numero->TextoExibido(), "1.234,50");

    foca();
    EXPECT_EQ(numero->text(), "1234,50");
    EXPECT_EQ(numero->TextoExibido(), "1234,50");
    EXPECT_EQ(numero->selectedText(), "1234,50");  // entering selects the whole text

    proximo->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(numero->TextoExibido(), "1.234,50");
    numero->SetShowSeparator(false);
    EXPECT_EQ(numero->TextoExibido(), "1234,50");

    numero->SetShowSeparator(true);
    numero->SetValue(-1234567.891);
    EXPECT_EQ(numero->TextoExibido(), "-1.234.567,89");
    // Changing the decimals rewrites the text at once: -1234567,89 is rounded to -1234568, not cut
    // to -1234567.
    numero->SetDecimals(0);
    EXPECT_EQ(numero->text(), "-1234568");
    EXPECT_EQ(numero->TextoExibido(), "-1.234.568");
}

TEST_F(NumEditTest, EnteringDropsSeparatorsTypedByProgram) {
    // Text set by program is taken as it is; entering the edit is what normalises it, dropping the
    // full stop and padding 1234,5 to 1234,50.
    numero->setText("1.234,5");
    foca();
    EXPECT_EQ(numero->text(), "1234,50");
}

TEST_F(NumEditTest, KeyRules) {
    foca();
    struct Caso {
        const char* nome;
        int decimais;
        QString texto;
        int cursor;
        int selecao;  // characters selected from the cursor on
        int tecla;    // a character, or a Qt key
        QString esperado;
        int cursorEsperado;
        bool bipe;
    };
    // Each row gives the state before one key and the state after it. Where a key makes too many
    // decimals, the excess is cut at the end: a full stop after the 1 of 12345 gives 1,2345, which
    // becomes 1,23. A 9 typed after 1,2 in 1,23 gives 1,293, which becomes 1,29. The sign toggles
    // keep the caret beside the same digit, so it moves by one.
    const Caso casos[] = {
        {"a full stop types the decimal comma", 2, "12", 2, 0, '.', "12,", 3, false},
        {"a second separator jumps behind the first", 2, "12,5", 1, 0, '.', "12,5", 3, false},
        {"a comma with one already there", 2, "12,5", 4, 0, ',', "12,5", 3, false},
        {"no separator with 0 decimals", 0, "12", 2, 0, ',', "12", 2, true},
        {"a separator cuts what would exceed the decimals", 2, "12345", 1, 0, '.', "1,23", 2, false},
        {"a digit after full decimals at the end", 2, "1,23", 4, 0, '4', "1,23", 4, true},
        {"a digit between full decimals pushes the last out", 2, "1,23", 3, 0, '9', "1,29", 4, false},
        {"a digit in the integer part with full decimals", 2, "1,23", 1, 0, '5', "15,23", 2, false},
        {"a selected decimal is replaced", 2, "1,23", 3, 1, '7', "1,27", 4, false},
        {"minus makes a positive value negative", 2, "123", 1, 0, '-', "-123", 2, false},
        {"minus makes a negative value positive", 2, "-123", 2, 0, '-', "123", 1, false},
        {"minus on zero does nothing", 2, "0,00", 2, 0, '-', "0,00", 2, false},
        {"minus over the whole selection is typed", 2, "12", 0, 2, '-', "-", 1, false},
        {"nothing is typed before the minus", 2, "-12", 0, 0, '5', "-12", 0, true},
        {"letters are refused", 2, "12", 2, 0, 'a', "12", 2, true},
        {"a blank is refused", 2, "12", 2, 0, ' ', "12", 2, true},
        {"backspace inside full decimals", 2, "1,23", 3, 0, Qt::Key_Backspace, "1,3", 2, false},
        {"a digit over the whole text", 2, "1,23", 0, 4, '5', "5", 1, false},
    };
    for (const Caso& c : casos) {
        // The decimals come first because setting them can rewrite the text; the row's own text
        // and caret must be the last things set.
        numero->SetDecimals(c.decimais);
        numero->setText(c.texto);
        if (c.selecao > 0)
            numero->setSelection(c.cursor, c.selecao);
        else
            numero->setCursorPosition(c.cursor);
        // Cleared after the setup, so only beeps caused by the row's key count.
        bipes = 0;
        // Characters fit below 0x100 and are sent as typed text; Qt's special key codes, such as
        // Key_Backspace, lie far above and need the key overload.
        if (c.tecla < 0x100)
            QTest::keyClick(numero, char(c.tecla));
        else
            QTest::keyClick(numero, Qt::Key(c.tecla));
        EXPECT_EQ(numero->text(), c.esperado) << c.nome;
        EXPECT_EQ(numero->cursorPosition(), c.cursorEsperado) << c.nome;
        EXPECT_EQ(bipes > 0, c.bipe) << c.nome;
    }
}

TEST_F(NumEditTest, ControlKeysOtherThanCopyPasteCutAreRefused) {
    foca();
    numero->setText("12");
    QTest::keyClick(numero, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(bipes, 1);
    QTest::keyClick(numero, Qt::Key_C, Qt::ControlModifier);
    // Still 1: the copy adds no beep to the one from Ctrl+Z.
    EXPECT_EQ(bipes, 1);
}

TEST_F(NumEditTest, ReadOnlyIgnoresTheSignAndSeparatorKeys) {
    foca();
    numero->setText("12345");
    numero->setReadOnly(true);
    numero->setCursorPosition(1);
    // On an editable field the minus would give -12345 and the full stop would cut the decimals,
    // so both special paths have to respect read-only, not just plain typing.
    QTest::keyClick(numero, '-');
    QTest::keyClick(numero, '.');
    QTest::keyClick(numero, '7');
    EXPECT_EQ(numero->text(), "12345");
}

TEST_F(NumEditTest, InputStopsAtTheVisibleWidth) {
    numero->setMinimumWidth(0);
    numero->setFixedWidth(60);
    foca();
    numero->setText("");
    QTest::keyClicks(numero, "123456789012345678901234567890");
    EXPECT_GT(bipes, 0);
    // How many digits fit in 60 pixels depends on the font, so the test only brackets the length:
    // some of the 30 digits were taken and some refused.
    EXPECT_LT(numero->text().size(), 30);
    EXPECT_GT(numero->text().size(), 3);
}

TEST(NumEditParse, ReadsDigitsFirstCommaAndLeadingMinus) {
    TNumEdit numero;
    numero.setObjectName("NumEdit1");
    // Digits are collected and other characters skipped, so 12a34 reads 1234. The first comma
    // starts the decimals and later ones are ignored: 1,2,3 reads 1.23. A minus counts only as the
    // very first character, so a blank before it makes " -5" read 5. Text equal to the object name
    // reads 0, while NumEdit2 differs from it and yields its digit.
    const struct {
        const char* texto;
        double valor;
    } casos[] = {
        {"1.234,56", 1234.56},
        {"-12", -12},
        {"12-", 12},
        {"abc", 0},
        {"12a34", 1234},
        {"1,2,3", 1.23},
        {"", 0},
        {" -5", 5},
        {"-0,00", 0},
        {"-", 0},
        {",5", 0.5},
        {"12,", 12},
        {"1 234", 1234},
        {"NumEdit1", 0},  // the placeholder text (the component's
                          // name) reads 0
        {"NumEdit2", 2},
    };
    for (const auto& c : casos) {
        numero.setText(c.texto);
        EXPECT_DOUBLE_EQ(numero.Value(), c.valor) << c.texto;
        EXPECT_EQ(numero.ValorExato(), korva::Money::fromDouble(c.valor)) << c.texto;  // the same number, exact
    }
    numero.setText("-0,00");
    // EXPECT_DOUBLE_EQ treats -0.0 and 0.0 as equal, so the sign has to be checked on its own.
    EXPECT_FALSE(std::signbit(numero.Value()));

    // Exactly as typed where a double is not: sixteen digits, a fifth decimal rounding the fourth.
    const struct {
        // The exact value keeps four decimals: 0,00005 rounds up to 0,0001 and -0,12344 rounds to
        // -0,1234.
        const char *texto, *exato;
    } exatos[] = {
        {"9999999999999,99", "9999999999999,99"},
        {"-123456789012,3456", "-123456789012,3456"},
        {"0,00005", "0,0001"},
        {"-0,12344", "-0,1234"},
        {"007,5", "7,5"},
    };
    for (const auto& c : exatos) {
        numero.setText(c.texto);
        EXPECT_EQ(numero.ValorExato(), *korva::Money::parse(c.exato)) << c.texto;
    }
    numero.SetDecimals(2);
    numero.SetValorExato(*korva::Money::parse("9999999999999,99"));
    EXPECT_EQ(numero.text(), QStringLiteral("9999999999999,99"));
}

TEST_F(NumEditTest, LeavingOutOfRangeKeepsTheFocusAndReportsIt) {
    korva::ui::ScriptedUi ui;
    QObject* remetente = nullptr;
    numero->OnOutOfRange = [&](QObject* sender) {
        remetente = sender;
        korva::ui::warning("Valor fora da faixa permitida");
    };
    numero->SetMinValue(1);
    numero->SetMaxValue(10);
    for (const char* valor : {"0", "11", "-5"}) {
        foca();
        // From the second value on, the edit still holds the focus and the refused text, so the
        // selection is what makes the keys replace it.
        numero->selectAll();
        QTest::keyClicks(numero, valor);
        QTest::keyClick(numero, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), numero) << valor;
        EXPECT_EQ(numero->selectedText(), numero->text()) << valor;
    }
    EXPECT_EQ(remetente, numero);
    EXPECT_EQ(ui.messages().size(), 3);
    // Entering the edit raises no exit, and each Tab was refused before the exit was signalled or
    // the next edit saw the focus, so both counts stay at zero.
    EXPECT_EQ(saidas, 0);  // the exit handling did not run
    EXPECT_EQ(entradasProximo.entradas, 0);

    numero->selectAll();
    QTest::keyClicks(numero, "10");
    QTest::keyClick(numero, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), proximo);
    EXPECT_EQ(saidas, 1);
    EXPECT_EQ(ui.messages().size(), 3);
}

TEST_F(NumEditTest, OutOfRangeWithoutHandlerBeeps) {
    numero->SetMaxValue(100);  // MinValue stays 0: a negative value is out of range
    foca();
    numero->setText("-1");
    QTest::keyClick(numero, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), numero);
    // setText makes no sound, so this single beep comes from the refused leave.
    EXPECT_EQ(bipes, 1);

    // With no range at all any value leaves.
    numero->SetMaxValue(0);
    QTest::keyClick(numero, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), proximo);
}

TEST_F(NumEditTest, AClickThatBringsTheFocusSelectsAll) {
    numero->SetValue(1234.5);
    proximo->setFocus(Qt::TabFocusReason);
    // The click lands on the left part of the text, where a plain line edit would only place the
    // caret.
    QTest::mouseClick(numero, Qt::LeftButton, {}, QPoint(10, numero->height() / 2));
    EXPECT_TRUE(numero->hasFocus());
    EXPECT_EQ(numero->selectedText(), "1234,50");
    // A click in the focused control places the caret as usual.
    QTest::mouseClick(numero, Qt::LeftButton, {}, QPoint(numero->width() - 8, numero->height() / 2));
    EXPECT_FALSE(numero->hasSelectedText());
}
