// The re-login dialogs log the connected user in again on a second
// connection; the e-mail password prompt only collects a password.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

#include "dialogs/U_AutenticaSenha.h"
#include "dialogs/U_LoginFaturamento.h"
#include "dialogs/U_LoginOrdemCompra.h"
#include "dialogs/tests/Modal.h"
#include "frame/tests/BancoTeste.h"
#include "ui/ScriptedUi.h"

using namespace korva::frame;
using namespace korva::frame::teste;

namespace {

// Password hashing is slow on purpose: each case makes only the users it needs.
class Login : public BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        // The id is kept because a successful login must report the same one in codigo_user.
        idAna = korva::db::Users::create(*dono, "ANA", "Boi#Gordo7");
        ana = korva::db::Connection::open(path, "ANA", "Boi#Gordo7");
        usar(*ana);  // the module runs as ANA
    }
    // To be called once the dialog is open: activation writes the connected user into Edit1 and
    // would overwrite a name set earlier.
    void Digita(TCF_Login& d, const QString& usuario, const QString& senha) {
        d.Edit1->setText(usuario);
        d.Edit2->setText(senha);
    }
    std::int64_t idAna = 0;
    // Destroyed after TearDown and before the base fixture's own members.
    std::unique_ptr<korva::db::Connection> ana;
    korva::ui::ScriptedUi ui;
};

}  // namespace

TEST_F(Login, AWrongPasswordKeepsTheDialogOpenAndTheRightOneLogsIn) {
    TF_LoginOrdemCompra d;
    EXPECT_EQ(d.windowTitle(), "Login");
    // Empty until the dialog is shown; the proposal of the user comes with activation, not
    // construction.
    EXPECT_EQ(d.Edit1->text(), "");
    // Registered before exec, which blocks until the dialog closes; the steps run from its event
    // loop.
    QuandoAberto(&d, [&] {
        EXPECT_EQ(d.Edit1->text(), "ANA");  // the connected user is proposed
        EXPECT_EQ(QApplication::focusWidget(), d.Edit2);
        d.Edit2->setText("boi#gordo7");  // capitals matter: sent as typed
        d.B_Ok->click();
        EXPECT_TRUE(d.isVisible());
        // A failed try must leave no trace: the caller reads these fields after exec and would
        // otherwise see a half-finished login.
        EXPECT_FALSE(d.conectou);
        EXPECT_TRUE(d.current_user.isEmpty());
        EXPECT_EQ(ui.lastMessage(), "Senha e usuário não combinam !");
        EXPECT_EQ(ui.calls.back().icon, korva::ui::Icon::Error);
        // The focus is back in the password field, so the user can retype at once.
        EXPECT_EQ(QApplication::focusWidget(), d.Edit2);
        d.Edit2->setText("Boi#Gordo7");
        // Return in the password field works as the OK button.
        Tecla(d.Edit2, Qt::Key_Return);
    });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_TRUE(d.conectou);
    EXPECT_EQ(d.current_user, "ANA");
    EXPECT_EQ(d.codigo_user, idAna);
    ASSERT_NE(d.Database_Login, nullptr);
    EXPECT_EQ(d.Database_Login->user(), "ANA");
    // Only the refused try gave a message; the successful one closes the dialog silently.
    EXPECT_EQ(ui.count(korva::ui::Call::Message), 1);
}

TEST_F(Login, TheNameIsComparedWithoutCaseAndFindsItsId) {
    TF_LoginOrdemCompra d;
    QuandoAberto(&d, [&] {
        // The stored name is ANA. The lower-case form passes both the comparison with the
        // connected user and the search for the id, yet is reported back unchanged.
        Digita(d, "ana", "Boi#Gordo7");
        d.B_Ok->click();
    });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_TRUE(d.conectou);
    EXPECT_EQ(d.current_user, "ana");  // as typed
    EXPECT_EQ(d.codigo_user, idAna);
}

TEST_F(Login, AnotherUserIsRefusedEvenWithItsOwnPassword) {
    // BIA is a real account with the right password, so the refusal can only come from her not
    // being the connected user.
    korva::db::Users::create(*dono, "BIA", "outra-senha");
    TF_LoginOrdemCompra d;
    QuandoAberto(&d, [&] {
        Digita(d, "BIA", "outra-senha");
        d.B_Ok->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.conectou);
        // No second connection may remain after a refusal.
        EXPECT_EQ(d.Database_Login, nullptr);
        EXPECT_EQ(ui.lastMessage(), "Senha e usuário não combinam !");
        d.B_Cancel->click();  // Cancel after a failed try
    });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    EXPECT_FALSE(d.conectou);
}

TEST_F(Login, EscapeCancelsFromAnyControl) {
    TF_LoginOrdemCompra d;
    QuandoAberto(&d, [&] {
        // The right password is already in place, so a key wrongly taken as confirmation would log
        // in and be noticed.
        d.Edit2->setText("Boi#Gordo7");
        // Sent to the name field, not to the focused password field, to show that the key works
        // from either.
        Tecla(d.Edit1, Qt::Key_Escape);
    });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    EXPECT_FALSE(d.conectou);
    EXPECT_EQ(d.Database_Login, nullptr);
}

TEST_F(Login, BillingLoginIsTypedBlindAndClosesSilentlyOnFailure) {
    {
        // The inner block destroys the first dialog before the second one is opened.
        TF_LoginFaturamento d;
        EXPECT_EQ(d.Edit1->text(), "Edit1");  // design texts until activation
        EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
        QuandoAberto(&d, [&] {
            // The window is clipped to a strip of 200 by 19, and the next check shows that the
            // password field lies wholly outside it, although it still has the focus and takes the
            // keys.
            EXPECT_EQ(d.mask().boundingRect(), QRect(200, 182, 200, 19));
            EXPECT_FALSE(d.mask().boundingRect().intersects(d.Edit2->geometry()));
            EXPECT_EQ(d.Edit1->text(), "ANA");
            EXPECT_EQ(QApplication::focusWidget(), d.Edit2);
            d.Edit2->setText("errada");
            Tecla(d.Edit2, Qt::Key_Return);
        });
        // One wrong password ends this dialog, whereas the purchase-order login stays open for
        // another try.
        EXPECT_EQ(d.exec(), QDialog::Rejected);
        EXPECT_FALSE(d.conectou);
        EXPECT_TRUE(ui.messages().isEmpty());
    }
    TF_LoginFaturamento d;
    QuandoAberto(&d, [&] {
        d.Edit2->setText("Boi#Gordo7");
        Tecla(d.Edit2, Qt::Key_Return);
    });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_TRUE(d.conectou);
}

// Needs no database: any password that is not just blanks is accepted, and the caller learns the
// outcome from Autenticou.
TEST(AutenticaSenha, NeedsANonBlankPasswordAndChecksNothing) {
    korva::ui::ScriptedUi ui;
    TF_AutenticaSenha d;
    // The address is filled in by the caller, and the field is disabled once the dialog is open.
    d.edtEmail->setText("compras@exemplo.com.br");
    d.cbGravaSenha->setChecked(true);
    EXPECT_EQ(d.windowTitle(), "Autenticação da Senha de Email");
    EXPECT_EQ(d.B_Sair->text(), "C&ancelar");
    EXPECT_EQ(d.B_Sair->toolTip(), "Fechar a tela cancelando o processo");
    QuandoAberto(&d, [&] {
        // The exit button sits right after B_Confirma.
        QLayout* barra = d.ToolBar1->layout();
        EXPECT_EQ(barra->indexOf(d.B_Sair), barra->indexOf(d.B_Confirma) + 1);
        EXPECT_FALSE(d.edtEmail->isEnabled());
        d.edtSenha->setText("   ");
        d.B_Confirma->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(ui.lastMessage(), "Informe a senha e confirme!");
        EXPECT_EQ(ui.calls.back().icon, korva::ui::Icon::Information);
        EXPECT_FALSE(d.Autenticou);
        // A leading blank is part of the password: it passes the check and is returned untrimmed.
        d.edtSenha->setText(" x");
        d.B_Confirma->click();
    });
    d.exec();
    EXPECT_TRUE(d.Autenticou);
    EXPECT_EQ(d.edtSenha->text(), " x");
    EXPECT_TRUE(d.cbGravaSenha->isChecked());

    // The same dialog is opened again with Autenticou still true from the first run, so leaving by
    // the exit button must reset it.
    QuandoAberto(&d, [&] {
        d.edtSenha->setText("outra");
        d.B_Sair->click();
    });
    d.exec();
    EXPECT_FALSE(d.Autenticou);
}
