#pragma once
// TF_OrdemCompraReprogramar: moves an order and its shipping to new dates
// through the database, after checking that its slaughter has not started and
// that no accepted futures negotiation holds it.
#include "forms/C_Form5.h"

class QToolButton;

namespace korva::widgets {
class CxDateEdit;
}

namespace korva::purchase {

class TF_OrdemCompraReprogramar : public korva::frame::TF_Single_Form5 {
    Q_OBJECT
public:
    TF_OrdemCompraReprogramar(QWidget* parent, double aid);

    double FIDOrdemCompraGado;
    korva::widgets::CxDateEdit* edtDataAbate;
    korva::widgets::CxDateEdit* edtDataEmbarque;
    QToolButton* btnReprogramar;

    // Each failure shows its error message and answers false.
    bool ValidaReprogramacao();
    void btnReprogramarClick();
};

}  // namespace korva::purchase
