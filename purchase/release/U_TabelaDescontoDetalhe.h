#pragma once
// TF_TabelaDescontoDetalhe: the editor of one row of the order's discount
// table. Only the percentage is changed; the row's class, typification and
// quality show what it applies to.
#include "forms/C_DetailGrid5.h"

namespace korva::widgets {
class DBEdit;
}

namespace korva::purchase {

class TF_TabelaDescontoDetalhe : public korva::frame::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_TabelaDescontoDetalhe(korva::db::Dataset& tabela, QWidget* parent = nullptr);

    korva::widgets::DBEdit *DBEdtEspecie, *DBEdtClassificacao, *DBEdtTipificacao, *DBEdtQualidade, *DBEdtPercentual;
    double codigo_empresa = 0;

protected:
    void FormShow() override;

private:
    korva::db::Dataset& tabela_;
};

}  // namespace korva::purchase
