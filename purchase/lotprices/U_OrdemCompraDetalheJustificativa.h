#pragma once
// TF_OrdemCompraDetalheJustificativa: the reason asked for when a lot price's
// adjusted unit price changes. OK stores the chosen reason on the price row at
// once and closes; Cancel closes without one.
#include "forms/C_Filter5.h"

namespace korva::db {
class Dataset;
class DatasetModel;
}  // namespace korva::db
namespace korva::widgets {
class DBLookupComboBox;
}

namespace korva::purchase {

class TF_OrdemCompraDetalheJustificativa : public korva::frame::TFilter5 {
    Q_OBJECT
public:
    TF_OrdemCompraDetalheJustificativa(qint64 idLoteAbatePreco, QWidget* parent = nullptr);

    korva::db::Dataset* Q_MotivoReclassificacao;
    korva::widgets::DBLookupComboBox* DBLookupComboBox1;

    void SpeedButton2Click() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    qint64 idLoteAbatePreco_;
    korva::db::DatasetModel* motivos_;
};

}  // namespace korva::purchase
