#pragma once
// TF_Single_Form5: plain window of the newer generation, the base of the
// purchase-order windows and the frame's dialogs. Enter moves to the next
// control except in memos (new line); in a data grid to the next column.
#include "forms/C_Global_Form5.h"
#include "forms/SairFormulario.h"

namespace korva::frame {

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr, RegraEnter regra = RegraEnter::MemoGuarda);

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    void B_SairClick();
    void Sair1Click();

protected:
    // Lets pending window messages run once (paints the window being built).
    void FormCreate();
    void Traduz() override;
};

}  // namespace korva::frame
