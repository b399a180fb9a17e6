#pragma once
// TF_LoginFaturamento: the billing re-login behind a hidden command. Only a
// strip below its client area is visible, so the password is typed blind and
// confirmed with Enter; a refused login closes it silently.
#include "dialogs/C_Login.h"

namespace korva::frame {

class TF_LoginFaturamento : public TCF_Login {
    Q_OBJECT
public:
    explicit TF_LoginFaturamento(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void LoginRecusado() override;
};

}  // namespace korva::frame
