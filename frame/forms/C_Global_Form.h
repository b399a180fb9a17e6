#pragma once
// TF_Global_Form: layout base of the older windows (tool bar, exit handler).
#include "forms/FormularioBase.h"

namespace korva::frame {

class TF_Global_Form : public FormularioBase {
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget* parent = nullptr, RegraEnter regra = RegraEnter::MemoSai);
    void B_SairClick();
};

}  // namespace korva::frame
