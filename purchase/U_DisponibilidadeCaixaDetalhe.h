#pragma once
// TF_DisponibilidadeCaixaDetalhe: the cash available for cattle purchases on
// the next seven business days of a company, from a base date.
#include "forms/C_Consult_Form5.h"

class QTableWidget;

namespace korva::widgets {
class CxDateEdit;
}

namespace korva::purchase {

class TF_DisponibilidadeCaixaDetalhe : public korva::frame::TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_DisponibilidadeCaixaDetalhe(QWidget* parent = nullptr);

    double vCodigoEmpresa = 0;
    korva::widgets::CxDateEdit* cxDatalInicioVigencia;
    QTableWidget* grd_AlcadaCompraDiaria;

    void B_LocalizaClick() override;
    // A base date before today goes back to today with a warning.
    void cxDatalInicioVigenciaPropertiesEditValueChanged();
};

}  // namespace korva::purchase
