#pragma once
// TF_OrdemCompraReprogramar: moves one purchase order to a new slaughter day
// and shipping day through the database, after the checks of the dates,
// the slaughter already started and an accepted futures negotiation.
#include "forms/C_Form5.h"

class QToolButton;

namespace korva::db {
class Dataset;
}
namespace korva::widgets {
class CxDateEdit;
}

namespace korva::purchase {

class TF_OrdemCompra;

class TF_OrdemCompraReprogramar : public korva::frame::TF_Single_Form5 {
    Q_OBJECT
public:
    TF_OrdemCompraReprogramar(QWidget* owner, double aid);

    double FIDOrdemCompraGado;
    korva::widgets::CxDateEdit* edtDataAbate;
    korva::widgets::CxDateEdit* edtDataEmbarque;
    QToolButton* btnReprogramar;
    korva::db::Dataset* Q_OrdemCompra;
    korva::db::Dataset* Q_Parametro;
    korva::db::Dataset* Q_ExecutaAlteracao;

    bool ValidaReprogramacao();
    void btnReprogramarClick();

protected:
    void Traduz() override;
};

// The register's "Reprogramar": the window for the current order, then the
// register searches again, whatever the outcome.
void ReprogramarOrdemCompra(TF_OrdemCompra& registro);

}  // namespace korva::purchase
