#pragma once
// The order's funrural in the detail window's "Geral" tab: the check box
// DBCheckBox4 ("Funrural Livre" or "Desconto Livre") on the row's "Funrural",
// and, when the company prints the contribution, its name (Label27), the rate
// in force (lblFunrural) and the order's value (Label31, DBText20). The rate
// also goes into the window's v_aliquota_funrural, which the lot prices use.
#include <QObject>

class QLabel;
class QWidget;

namespace korva::widgets {
class DBCheckBox;
class DBEdit;
}  // namespace korva::widgets

namespace korva::purchase {

class TF_OrdemCompraDetalhe;

class FunruralOrdem : public QObject {
    Q_OBJECT
public:
    // Adds the controls at the foot of `geral` (a grid layout).
    FunruralOrdem(TF_OrdemCompraDetalhe& janela, QWidget* geral);

    korva::widgets::DBCheckBox* DBCheckBox4;
    QLabel *Label27, *lblFunrural, *Label31;
    korva::widgets::DBEdit* DBText20;

    // The labels by the company's parameters and the row's "Funrural", then the rate.
    void MostraFunrural();
    // The rancher's rate into lblFunrural and v_aliquota_funrural (only while Label27 shows).
    void atualizaAliquotaFunrural();

private:
    // The row's frame shows only while one of its controls does.
    void ajustaPainel();

    TF_OrdemCompraDetalhe& janela_;
    QWidget* painel_ = nullptr;
};

}  // namespace korva::purchase
