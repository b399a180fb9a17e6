#pragma once
// TF_LoginOrdemCompra: the re-login before approving an order or changing its
// negotiated values. A refused login shows a message and waits for another try.
#include "dialogs/C_Login.h"

namespace korva::frame {

class TF_LoginOrdemCompra : public TCF_Login {
    Q_OBJECT
public:
    explicit TF_LoginOrdemCompra(QWidget* parent = nullptr);

protected:
    void LoginRecusado() override;
};

}  // namespace korva::frame
