#include "C_PesquisaGlobal.h"

namespace korva::frame {

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QDialog(parent) { setObjectName("F_PesquisaGlobal"); }

}  // namespace korva::frame
