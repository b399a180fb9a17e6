#include "dialogs/U_LoginFaturamento.h"

#include <QLineEdit>
#include <QRegion>
#include <QShowEvent>

namespace korva::frame {

TF_LoginFaturamento::TF_LoginFaturamento(QWidget* parent) : TCF_Login(parent, "F_LoginFaturamento") {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Edit2->setFocus();
}

void TF_LoginFaturamento::showEvent(QShowEvent* e) {
    TCF_Login::showEvent(e);
    if (e->spontaneous()) return;
    // The strip x 200..399, y 182..200: none of the controls lies in it.
    setMask(QRegion(QRect(QPoint(200, 182), QPoint(399, 200))));
}

void TF_LoginFaturamento::LoginRecusado() { reject(); }

}  // namespace korva::frame
