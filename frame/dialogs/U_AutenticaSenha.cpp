/*
 * Asks for the password that goes with an e-mail address shown read-only. Confirming needs a
 * password that is not blank, sets Autenticou and accepts the dialog; the exit button clears
 * Autenticou and closes. The constructor builds the widgets and then sets their texts, and
 * FormShow places the exit button and the focus at each showing.
 */
#include "dialogs/U_AutenticaSenha.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

#include "frame/Guarda.h"
#include "ui/UiService.h"

namespace korva::frame {

TF_AutenticaSenha::TF_AutenticaSenha(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName("F_AutenticaSenha");
    resize(360, 150);
    auto* l = new QGridLayout(areaCliente());
    Label1 = new QLabel(areaCliente());
    Label1->setObjectName("Label1");
    edtEmail = new QLineEdit(areaCliente());
    edtEmail->setObjectName("edtEmail");
    // Disabled and without focus, so typing goes to the password; the caller can still fill it
    // from code.
    edtEmail->setEnabled(false);
    edtEmail->setFocusPolicy(Qt::NoFocus);
    Label2 = new QLabel(areaCliente());
    Label2->setObjectName("Label2");
    edtSenha = new QLineEdit(areaCliente());
    edtSenha->setObjectName("edtSenha");
    edtSenha->setEchoMode(QLineEdit::Password);
    cbGravaSenha = new QCheckBox(areaCliente());
    cbGravaSenha->setObjectName("cbGravaSenha");
    l->addWidget(Label1, 0, 0);
    l->addWidget(edtEmail, 0, 1);
    l->addWidget(Label2, 1, 0);
    l->addWidget(edtSenha, 1, 1);
    l->addWidget(cbGravaSenha, 2, 1);
    Label2->setBuddy(edtSenha);
    setTabOrder(edtSenha, cbGravaSenha);

    B_Confirma = new QToolButton(ToolBar1);
    B_Confirma->setObjectName("B_Confirma");
    B_Confirma->setToolButtonStyle(Qt::ToolButtonTextOnly);
    B_Confirma->setAutoRaise(true);
    adicionaNaBarra(B_Confirma);
    connect(B_Confirma, &QToolButton::clicked, this, Protegido([this] { B_ConfirmaClick(); }));
    // Runs before the base's close, which B_Sair also triggers.
    disconnect(B_Sair, &QToolButton::clicked, nullptr, nullptr);
    connect(B_Sair, &QToolButton::clicked, this, Protegido([this] { B_SairClick(); }));
    // Comes last because it sets texts on the widgets created above.
    TF_AutenticaSenha::Traduz();
}

void TF_AutenticaSenha::Traduz() {
    // The base goes first so that the texts given to B_Sair below prevail.
    TF_Single_Form5::Traduz();
    setWindowTitle(tr("Autenticação da Senha de Email"));
    Label1->setText(tr("Email"));
    Label2->setText(tr("Senha"));
    cbGravaSenha->setText(tr("Lembrar Senha"));
    B_Sair->setText(tr("C&ancelar"));
    B_Sair->setToolTip(tr("Fechar a tela cancelando o processo"));
    B_Confirma->setText(tr("&Confirmar"));
    B_Confirma->setToolTip(tr("Confirmar a Senha"));
}

void TF_AutenticaSenha::FormShow() {
    TF_Single_Form5::FormShow();
    // The exit button goes next to B_Confirma.
    ToolBar1->layout()->removeWidget(B_Sair);
    adicionaNaBarra(B_Sair);
    edtSenha->setFocus();
}

void TF_AutenticaSenha::B_ConfirmaClick() {
    // Trimming serves this test alone: a password of spaces is refused, but spaces around a real
    // one stay in edtSenha.
    if (edtSenha->text().trimmed().isEmpty()) {
        ui::info(tr("Informe a senha e confirme!"));
        edtSenha->setFocus();
        return;
    }
    // Set before accept(), so the caller finds it ready when the dialog ends.
    Autenticou = true;
    accept();
}

void TF_AutenticaSenha::B_SairClick() {
    // Cleared explicitly, so a reused dialog does not keep the result of an earlier confirmation.
    Autenticou = false;
    close();
}

}  // namespace korva::frame
