#pragma once
// TF_Global_Form5: layout base of the newer windows (adds Panel_Separator_1).
#include "forms/FormularioBase.h"

namespace korva::frame {

class TF_Global_Form5 : public FormularioBase {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr, RegraEnter regra = RegraEnter::MemoGuarda);
};

}  // namespace korva::frame
