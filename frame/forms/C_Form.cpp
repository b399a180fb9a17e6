/*
 * Adds an exit button and a matching menu item to the older window base and sets their translated
 * captions.
 */
#include "forms/C_Form.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolButton>

namespace korva::frame {

TF_Single_Form::TF_Single_Form(QWidget* parent, RegraEnter regra) : TF_Global_Form(parent, regra) {
    setObjectName("F_Single_Form");
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const SairFormulario s = CriaSair(this, QStringLiteral("Cerra la pantalla"), QStringLiteral("&Salir"));
    B_Sair = s.B_Sair;
    PopupMenu3 = s.PopupMenu3;
    Sair1 = s.Sair1;
    // Must follow the three assignments, since it writes through those pointers. During
    // construction this class's Traduz runs, not a descendant's override.
    Traduz();
}

// Goes through the button, so a disabled button also blocks the menu item.
void TF_Single_Form::Sair1Click() { B_Sair->click(); }

void TF_Single_Form::Traduz() {
    B_Sair->setText(QCoreApplication::translate("TF_Single_Form", "&Sair"));
    B_Sair->setToolTip(QCoreApplication::translate("TF_Single_Form", "Cerra la pantalla"));
    Sair1->setText(QCoreApplication::translate("TF_Single_Form", "&Salir"));
}

}  // namespace korva::frame
