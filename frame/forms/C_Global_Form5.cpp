/*
 * Passes the Enter rule and a true flag to the form base.
 */
#include "forms/C_Global_Form5.h"

namespace korva::frame {

TF_Global_Form5::TF_Global_Form5(QWidget* parent, RegraEnter regra) : FormularioBase(parent, regra, true) {
    setObjectName("F_Global_Form5");
}

}  // namespace korva::frame
