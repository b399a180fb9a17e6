#pragma once
// The two justification windows of an order: the reason of a cancellation
// and the justification of prices above the price table's tolerance. Both
// hold a memo; the caller reads it after the window closes.
#include "forms/C_Form5.h"

class QToolButton;

namespace korva::db {
class Dataset;
}
namespace korva::widgets {
class DBMemo;
class Memo;
}  // namespace korva::widgets

namespace korva::purchase {

// The memo is bound to JUSTIFICATIVA_CANCELAMENTO of the order's row: the
// window puts the row into edit, and "&Gravar" closes and saves it at once.
class TF_JustificativaOrdemCompraGado : public korva::frame::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_JustificativaOrdemCompraGado(korva::db::Dataset& linha, QWidget* parent = nullptr);
    korva::widgets::DBMemo* Memo;

protected:
    void FormShow() override;

private:
    korva::db::Dataset& linha_;
};

class TF_OrdemCompraJustificativaPreco : public korva::frame::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompraJustificativaPreco(QWidget* parent = nullptr);
    korva::widgets::Memo* MemoJustificativa;
    QToolButton* bCancelar;
};

}  // namespace korva::purchase
