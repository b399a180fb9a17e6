#pragma once
// The adviser's commission as a value typed on the order (a commission type
// with a fixed value): lb_Comissao and DBE_Comissao in the detail window's
// "Geral" tab, shown only for such a type. The lot and release subjects lock
// and unlock the value through HabilitaValorComissao.
#include <QObject>

class QLabel;
class QWidget;

namespace korva::widgets {
class DBEdit;
}

namespace korva::purchase {

class TF_OrdemCompraDetalhe;

class ValorComissao : public QObject {
    Q_OBJECT
public:
    // Adds the controls at the foot of `geral` (a grid layout).
    ValorComissao(TF_OrdemCompraDetalhe& janela, QWidget* geral);

    QLabel* lb_Comissao;
    korva::widgets::DBEdit* DBE_Comissao;

    // Shows the value exactly when the adviser's type is a fixed value.
    void DigitaValorComissao();
    // Enables or disables the value while it shows.
    void HabilitaValorComissao(bool habilita);

private:
    TF_OrdemCompraDetalhe& janela_;
    QWidget* painel_ = nullptr;
};

}  // namespace korva::purchase
