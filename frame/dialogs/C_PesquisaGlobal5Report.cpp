#include "C_PesquisaGlobal5Report.h"

namespace korva::frame {

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : QDialog(parent) {
    setObjectName("F_PesquisaGlobal5Report");
}

}  // namespace korva::frame
