#pragma once
// TF_OrdemCompraDetalhePrioridadeMonitoramento: before a monitoring request
// the user picks its priority, may type an observation and, when the order
// has more than one candidate property (key 26 of KORVA.CLAUSULA_IN), picks
// the property. The caller reads vConfirmaSolicitacao, the priority (0/1),
// the observation and Q_Propriedade's current ID_PROPRIEDADE_RURAL.
#include "forms/C_Form5.h"

class QToolButton;

namespace korva::db {
class Dataset;
class DatasetModel;
}  // namespace korva::db

namespace korva::widgets {
class ComboBoxBase;
class Memo;
class Panel;
class RadioGroup;
}  // namespace korva::widgets

namespace korva::services {

class TF_OrdemCompraDetalhePrioridadeMonitoramento : public frame::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalhePrioridadeMonitoramento(QWidget* parent = nullptr);

    QToolButton* btnSolicitar;
    widgets::Panel* pnlPropriedade;
    widgets::ComboBoxBase* cmbPropriedade;
    widgets::RadioGroup* rdgPrioridade;
    widgets::Memo* edtObservacao;
    db::Dataset* Q_Propriedade;

    bool vConfirmaSolicitacao = false;
    bool vNovaSolicitacao = false;

    // 0 normal, 1 urgent.
    int Prioridade() const;
    QString Observacao() const;
    // The chosen property (Q_Propriedade's current row); 0 when there is none.
    qint64 IdPropriedadeRural() const;

    void btnSolicitarClick();

protected:
    void FormShow() override;

private:
    db::DatasetModel* dsPropriedade_;
};

}  // namespace korva::services
