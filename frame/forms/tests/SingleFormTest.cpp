/*
 * Drives the single-form base classes and the exception guard with synthetic keys, clicks and
 * action triggers. Janela builds a shown, active form with four controls; a key test focuses one
 * of them, sends Return through tecla and reads where focus, text or the current cell ended up.
 * The guard tests throw on purpose and read what reached the installed handler or the scripted
 * message box. That handler outlives a single test, so the first guard test clears it before it
 * ends and the last one relies on finding none.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/C_Form.h"
#include "forms/C_Form5.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "ui/ScriptedUi.h"

using namespace korva::frame;

namespace {

// Delivers both events synchronously with sendEvent, so their effects can be checked as soon as
// this returns. Return carries the text "\r", which a text control needs to see it as typed input.
void tecla(QWidget* alvo, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : QString());
    QApplication::sendEvent(alvo, &press);
    // The release goes to the original target even when the press has already moved the focus
    // elsewhere.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(alvo, &release);
}

// A window with an edit, a memo, a data grid of 3 columns and a last edit.
template <class Form>
struct Janela {
    explicit Janela(RegraEnter regra) : form(nullptr, regra) {
        // Qt chains tab order by creation, so building edit1, memo, grade and edit2 in this
        // sequence decides which control comes next after Return.
        auto* l = new QVBoxLayout(form.areaCliente());
        edit1 = new QLineEdit(form.areaCliente());
        memo = new QPlainTextEdit(form.areaCliente());
        grade = new QTableView(form.areaCliente());
        modelo.setRowCount(2);
        modelo.setColumnCount(3);
        grade->setModel(&modelo);
        edit2 = new QLineEdit(form.areaCliente());
        for (QWidget* w : {static_cast<QWidget*>(edit1), static_cast<QWidget*>(memo), static_cast<QWidget*>(grade),
                           static_cast<QWidget*>(edit2)})
            l->addWidget(w);
        form.show();
        // focusWidget() only reports a widget of the active window, so the check in foca depends
        // on this.
        QApplication::setActiveWindow(&form);
    }
    void foca(QWidget* w) {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        w->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
    Form form;
    QLineEdit* edit1;
    QPlainTextEdit* memo;
    QTableView* grade;
    QLineEdit* edit2;
    QStandardItemModel modelo;
};

TEST(SingleForm, EnterMovesToTheNextControlAndMemosFollowTheGeneration) {
    {
        Janela<TF_Single_Form5> j(RegraEnter::MemoGuarda);
        bool retorno = false;
        QObject::connect(j.edit1, &QLineEdit::returnPressed, [&] { retorno = true; });
        j.foca(j.edit1);
        tecla(j.edit1, Qt::Key_Return);
        EXPECT_FALSE(retorno);  // swallowed by the form
        EXPECT_EQ(QApplication::focusWidget(), j.memo);
        tecla(j.memo, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), j.memo);  // a new line instead
        EXPECT_EQ(j.memo->toPlainText(), "\n");
    }
    {
        // The other rule, on the other generation: Return leaves the memo without adding a line,
        // and the grid is next.
        Janela<TF_Single_Form> j(RegraEnter::MemoSai);
        j.foca(j.memo);
        tecla(j.memo, Qt::Key_Return);
        EXPECT_EQ(j.memo->toPlainText(), "");
        EXPECT_EQ(QApplication::focusWidget(), j.grade);
    }
}

TEST(SingleForm, EnterInADataGridWrapsFromTheLastColumnToTheFirst) {
    Janela<TF_Single_Form5> j(RegraEnter::MemoGuarda);
    j.foca(j.grade);
    // Starts in the middle of the 2 by 3 model: Return goes from column 1 to 2, then wraps to 0
    // while staying on row 1 and in the grid.
    j.grade->setCurrentIndex(j.modelo.index(1, 1));
    tecla(j.grade, Qt::Key_Return);
    EXPECT_EQ(j.grade->currentIndex().column(), 2);
    tecla(j.grade, Qt::Key_Return);
    EXPECT_EQ(j.grade->currentIndex().column(), 0);
    EXPECT_EQ(j.grade->currentIndex().row(), 1);
    EXPECT_EQ(QApplication::focusWidget(), j.grade);

    // Under this rule the grid is left at once, with no step through its columns.
    Janela<TF_Single_Form5> sempre(RegraEnter::SempreProximo);
    sempre.foca(sempre.grade);
    tecla(sempre.grade, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), sempre.edit2);
}

TEST(SingleForm, EscClosesThroughSair1AndTheBarHoldsBSair) {
    for (bool geracao5 : {true, false}) {
        std::unique_ptr<FormularioBase> f;
        QToolButton* sair;
        if (geracao5) {
            auto* x = new TF_Single_Form5;
            sair = x->B_Sair;
            EXPECT_EQ(sair->toolTip(), "Fechar a tela");
            EXPECT_EQ(x->Sair1->text(), "&Sair");
            f.reset(x);
        } else {
            auto* x = new TF_Single_Form;
            sair = x->B_Sair;
            EXPECT_EQ(sair->toolTip(), "Cerra la pantalla");
            EXPECT_EQ(x->Sair1->text(), "&Salir");
            f.reset(x);
        }
        // From here on the form is reached through its base type and object names, which must work
        // for both generations.
        EXPECT_EQ(f->findChild<QToolButton*>("B_Sair"), sair);
        EXPECT_EQ(sair->text(), "&Sair");
        EXPECT_EQ(f->windowTitle(), "<Inserir um Título>");
        EXPECT_EQ(f->findChild<QWidget*>("Panel_Separator_1") != nullptr, geracao5);
        int cliques = 0;
        QObject::connect(sair, &QToolButton::clicked, [&] { ++cliques; });
        f->show();
        QApplication::setActiveWindow(f.get());
        // Triggering the action must click the button exactly once and hide the window. The form
        // is still read afterwards, so closing must not delete it.
        f->findChild<QAction*>("Sair1")->trigger();
        EXPECT_EQ(cliques, 1);
        EXPECT_FALSE(f->isVisible());
    }
}

TEST(Guarda, AbortIsSilentOtherErrorsReachTheHandler) {
    korva::ui::ScriptedUi ui;
    QStringList tratados;
    // The lambda refers to the local list, so it has to be replaced before this test returns, as
    // the calls further down do.
    DefineTratadorExcecao([&](std::exception_ptr e) { tratados << MensagemExcecao(e); });
    EXPECT_FALSE(Protege([] { throw korva::Abort(); }));
    EXPECT_FALSE(Protege([] { throw Erro("Empresa não permitida!"); }));
    EXPECT_TRUE(Protege([] {}));
    // One entry only: Abort made Protege return false but left nothing for the handler.
    EXPECT_EQ(tratados, QStringList{"Empresa não permitida!"});

    // A slot that throws, connected through Protegido, stops at the handler.
    QToolButton b;
    QObject::connect(&b, &QToolButton::clicked, &b, Protegido([] { throw std::runtime_error("falhou"); }));
    b.click();
    EXPECT_EQ(tratados.last(), "falhou");

    // A failing handler still leaves the raw text in a plain box.
    DefineTratadorExcecao([](std::exception_ptr) { throw std::runtime_error("o tratador falhou"); });
    Protege([] { throw Erro("original"); });
    // The single message also shows that errors taken by the earlier handler opened no box.
    EXPECT_EQ(ui.messages(), QStringList{"original"});
    // Without a handler (before DBSync): the raw text.
    DefineTratadorExcecao({});
    Protege([] { throw std::runtime_error("sem tratador"); });
    EXPECT_EQ(ui.lastMessage(), "sem tratador");
    EXPECT_TRUE(ui.messages().size() == 2);
}

TEST(Guarda, AnExceptionInAFormEventHandlerDoesNotEscape) {
    korva::ui::ScriptedUi ui;
    struct Falha : TF_Single_Form5 {
        void FormShow() override { throw Erro("Falha ao abrir"); }
    } f;
    // show() runs the throwing FormShow and must still return normally, with the text shown in the
    // box.
    f.show();
    EXPECT_EQ(ui.lastMessage(), "Falha ao abrir");
}

}  // namespace
