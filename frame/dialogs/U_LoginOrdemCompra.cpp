/*
 * A login that opens with both fields empty and, when refused, forgets the user and returns to
 * Edit2 for another try.
 */
#include "dialogs/U_LoginOrdemCompra.h"

#include <QLineEdit>

#include "ui/UiService.h"

namespace korva::frame {

TF_LoginOrdemCompra::TF_LoginOrdemCompra(QWidget* parent) : TCF_Login(parent, "F_LoginOrdemCompra") {
    Edit1->clear();
    Edit2->clear();
}

void TF_LoginOrdemCompra::LoginRecusado() {
    ui::error(tr("Senha e usuário não combinam !"));
    current_user.clear();
    Edit2->setFocus();
}

}  // namespace korva::frame
