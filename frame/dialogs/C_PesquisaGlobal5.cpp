#include "C_PesquisaGlobal5.h"

namespace korva::frame {

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : QDialog(parent) { setObjectName("F_PesquisaGlobal5"); }

}  // namespace korva::frame
