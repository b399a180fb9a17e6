#pragma once
// TF_Single_Form: plain window of the older generation. Enter moves to the
// next control also out of memos; in a data grid it moves to the next column.
#include "forms/C_Global_Form.h"
#include "forms/SairFormulario.h"

namespace korva::frame {

class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget* parent = nullptr, RegraEnter regra = RegraEnter::MemoSai);

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    void Sair1Click();

protected:
    void Traduz() override;
};

}  // namespace korva::frame
