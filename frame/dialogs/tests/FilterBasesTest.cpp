/*
 * Checks the two filter dialog bases, TFilter and TFilter5, through one template that gives each a
 * memo and an edit. The first test runs the dialogs modally and compares their results, including
 * an edit still pending when OK is clicked. The second shows both dialogs without a modal loop and
 * compares what Enter does in the memo.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/C_Filter.h"
#include "forms/C_Filter5.h"
#include "widgets/Controls.h"

using namespace korva::frame;

namespace {

// A parameter dialog as the module derives them: a memo, then an edit whose
// value is taken when it is left.
template <class Base>
struct Parametros : Base {
    // The base class is already constructed when these initializers run, so areaCliente() can
    // serve as parent. The "this->" is required because the base depends on the template
    // parameter.
    korva::widgets::Memo* memo = new korva::widgets::Memo(this->areaCliente());
    QLineEdit* edit = new QLineEdit(this->areaCliente());
    QString lido;
    Parametros() {
        auto* l = new QVBoxLayout(this->areaCliente());
        l->addWidget(memo);
        l->addWidget(edit);
        // editingFinished comes with Enter or loss of focus, not with each key, so lido stays
        // empty while the user is still typing.
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this] { lido = edit->text(); });
    }
};

// exec() blocks until the dialog closes, so the steps are queued first and run inside its event
// loop. Capturing by reference works because the locals live until exec() returns.
template <class D>
int roda(D& d, QToolButton* botao, const std::function<void()>& antes) {
    QTimer::singleShot(0, &d, [&] {
        antes();
        botao->click();
    });
    return d.exec();
}

TEST(FilterBases, OkAndCancelCloseWithTheirResultAfterThePendingEdit) {
    Parametros<TFilter> f;
    EXPECT_EQ(f.windowTitle(), "Filter");
    EXPECT_EQ(roda(f, f.B_OK, [&] { QTest::keyClicks(f.edit, "12"); }), QDialog::Accepted);
    Parametros<TFilter> g;
    EXPECT_EQ(roda(g, g.B_Cancela, [] {}), QDialog::Rejected);

    Parametros<TFilter5> f5;
    EXPECT_EQ(f5.windowTitle(), "Filter5");
    EXPECT_EQ(f5.SpeedButton2->text(), "&OK");
    EXPECT_EQ(roda(f5, f5.SpeedButton2,
                   [&] {
                       // Without an active window the edit would not really gain focus, and so
                       // could not lose it later. A failed ASSERT leaves only this lambda; the
                       // click in roda still follows and ends the dialog.
                       f5.activateWindow();
                       ASSERT_TRUE(QTest::qWaitForWindowActive(&f5));
                       f5.edit->setFocus();
                       QTest::keyClicks(f5.edit, "34");
                   }),
              QDialog::Accepted);
    EXPECT_EQ(f5.lido, "34");  // written when the focus left it, before the dialog closed
    Parametros<TFilter5> g5;
    EXPECT_EQ(roda(g5, g5.SpeedButton1, [] {}), QDialog::Rejected);
}

TEST(FilterBases, EnterInAMemoFollowsEachGenerationsRule) {
    Parametros<TFilter> f;
    Parametros<TFilter5> f5;
    for (QWidget* w : {static_cast<QWidget*>(&f), static_cast<QWidget*>(&f5)}) {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // The loop leaves f5 as the active window, so f has to be activated again before its memo can
    // take focus.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.memo->setFocus();
    QTest::keyClick(f.memo, Qt::Key_Return);
    EXPECT_EQ(f.memo->toPlainText(), "\n");  // TFilter: the memo keeps Enter
    EXPECT_TRUE(f.memo->hasFocus());

    f5.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f5));
    f5.memo->setFocus();
    QTest::keyClick(f5.memo, Qt::Key_Return);
    EXPECT_EQ(f5.memo->toPlainText(), "");  // TFilter5: Enter moves on
    EXPECT_FALSE(f5.memo->hasFocus());
}

}  // namespace
