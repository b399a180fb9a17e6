#pragma once
// TFilter5: the newer OK/Cancel dialog base: SpeedButton2 (OK) and
// SpeedButton1 (Cancel); Enter moves on also out of memos, and a failing move
// is ignored. A pending edit is written before it closes.
#include "forms/C_Filter.h"

namespace korva::frame {

class TFilter5 : public FormularioBase {
    Q_OBJECT
public:
    explicit TFilter5(QWidget* parent = nullptr);

    QToolButton* SpeedButton2;  // OK
    QToolButton* SpeedButton1;  // Cancel

    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();
};

}  // namespace korva::frame
