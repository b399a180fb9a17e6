#pragma once
// The futures-market negotiation of an order in the detail window's "Geral"
// tab: the check box ckbNegociacaoMercadoFuturo, the rancher's answer in the
// coloured label txtDescricaoSituacaoMercadoFuturo and the refusal reason in
// the read-only memo edtJustificativaMercadoFuturo. The group shows only when
// the company accepts futures negotiations.
#include <QObject>

class QGroupBox;
class QLabel;
class QWidget;

namespace korva::widgets {
class DBCheckBox;
class DBMemo;
}  // namespace korva::widgets

namespace korva::purchase {

class TF_OrdemCompraDetalhe;

class GrupoMercadoFuturo : public QObject {
    Q_OBJECT
public:
    // Adds the group at the foot of `geral` (a grid layout).
    GrupoMercadoFuturo(TF_OrdemCompraDetalhe& janela, QWidget* geral);

    QGroupBox* pnlNegociacaoMercadoFuturo;
    korva::widgets::DBCheckBox* ckbNegociacaoMercadoFuturo;
    QLabel* txtDescricaoSituacaoMercadoFuturo;
    korva::widgets::DBMemo* edtJustificativaMercadoFuturo;

    // Starts the answer as pending when ticked, clears it when unticked (while
    // the order is being edited), and shows the answer's label and memo.
    void HabilitaNegociacaoMercadoFuturo(bool habilitar);

private:
    TF_OrdemCompraDetalhe& janela_;
};

}  // namespace korva::purchase
