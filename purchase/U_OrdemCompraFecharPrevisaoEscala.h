#pragma once
// TF_OrdemCompraFecharPrevisaoEscala: closes or reopens the slaughter
// forecast of a production line and day. The caption handed over by the
// register decides which.
#include <QDate>

#include "forms/C_Form5.h"

class QToolButton;

namespace korva::widgets {
class CxDateEdit;
}

namespace korva::purchase {

class TF_OrdemCompra;

class TF_OrdemCompraFecharPrevisaoEscala : public korva::frame::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompraFecharPrevisaoEscala(QWidget* owner);

    QDate vDataAbate;
    double vIdLinhaProducao = 0;
    korva::widgets::CxDateEdit* edtDataAbate;
    QToolButton* btnFechar;

    void btnFecharClick();

protected:
    void FormShow() override;
    void Traduz() override;
};

// The register's forecast button: the window for the current row's day and
// line, then the register searches again, whatever the outcome.
void FecharPrevisaoEscala(TF_OrdemCompra& registro);

}  // namespace korva::purchase
