/*
 * Passes the Enter rule to the form base and offers a closing handler.
 */
#include "forms/C_Global_Form.h"

namespace korva::frame {

TF_Global_Form::TF_Global_Form(QWidget* parent, RegraEnter regra) : FormularioBase(parent, regra, false) {
    setObjectName("F_Global_Form");
}

void TF_Global_Form::B_SairClick() { close(); }

}  // namespace korva::frame
