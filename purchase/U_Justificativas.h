#pragma once
// The two justification windows of an order: the reason of a cancellation
// and the justification of prices above the price table's tolerance. Both
// hold a memo; the caller reads it after the window closes.
#include "forms/C_Form5.h"

class QToolButton;

namespace korva::widgets {
class Memo;
}

namespace korva::purchase {

class TF_JustificativaOrdemCompraGado : public korva::frame::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_JustificativaOrdemCompraGado(QWidget* parent = nullptr);
    korva::widgets::Memo* Memo;
};

class TF_OrdemCompraJustificativaPreco : public korva::frame::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompraJustificativaPreco(QWidget* parent = nullptr);
    korva::widgets::Memo* MemoJustificativa;
    QToolButton* bCancelar;
};

}  // namespace korva::purchase
