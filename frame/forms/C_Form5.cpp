/*
 * Adds an exit button and a matching menu item to the newer window base, translates them, and lets
 * the window process its pending events once at the end of construction.
 */
#include "forms/C_Form5.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolButton>

namespace korva::frame {

TF_Single_Form5::TF_Single_Form5(QWidget* parent, RegraEnter regra) : TF_Global_Form5(parent, regra) {
    setObjectName("F_Single_Form5");
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const SairFormulario s = CriaSair(this, QStringLiteral("Fechar a tela"), QStringLiteral("&Sair"));
    B_Sair = s.B_Sair;
    PopupMenu3 = s.PopupMenu3;
    Sair1 = s.Sair1;
    Traduz();
    // Runs last, so the events it processes find the button, menu and captions in place; a
    // descendant's own controls do not exist yet.
    FormCreate();
}

void TF_Single_Form5::FormCreate() {
    // User input waits: a click must not reach a window that is half built.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_Single_Form5::B_SairClick() { close(); }
// click() does nothing on a disabled button, so the menu item follows its state.
void TF_Single_Form5::Sair1Click() { B_Sair->click(); }

void TF_Single_Form5::Traduz() {
    B_Sair->setText(QCoreApplication::translate("TF_Single_Form5", "&Sair"));
    B_Sair->setToolTip(QCoreApplication::translate("TF_Single_Form5", "Fechar a tela"));
    Sair1->setText(QCoreApplication::translate("TF_Single_Form5", "&Sair"));
}

}  // namespace korva::frame
