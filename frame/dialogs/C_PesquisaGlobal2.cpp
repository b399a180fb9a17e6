#include "C_PesquisaGlobal2.h"

namespace korva::frame {

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : QDialog(parent) { setObjectName("F_PesquisaGlobal2"); }

}  // namespace korva::frame
