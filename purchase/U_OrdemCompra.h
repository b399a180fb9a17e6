#pragma once
// TF_OrdemCompra: the purchase-order register, the module's main window.
// Placeholder: an empty window with its caption until the register is built.
#include <QPointer>

#include "forms/C_Form5.h"

namespace korva::purchase {

class TF_OrdemCompra : public korva::frame::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompra(QWidget* parent = nullptr);

protected:
    void Traduz() override;
};

// The register window of the latest Ex_F_OrdemCompra call; null once it is freed.
extern QPointer<TF_OrdemCompra> F_OrdemCompra;

// The unit's initialization: registers the window with the module's load block.
void InicializaU_OrdemCompra();

}  // namespace korva::purchase
