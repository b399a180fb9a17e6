#pragma once
// TF_OrdemCompraDetalheInsereTabelaDesconto: copies rows of the company's
// discount table into the order's own table, filtered by species, class,
// typification and quality (an empty filter means all).
#include "forms/C_Form5.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace korva::purchase {

class TF_OrdemCompraDetalheInsereTabelaDesconto : public korva::frame::TF_Single_Form5 {
    Q_OBJECT
public:
    TF_OrdemCompraDetalheInsereTabelaDesconto(qint64 empresa, qint64 ordem, QWidget* parent = nullptr);

    QLabel* lblEmpresa;
    QLineEdit *edtEspecie, *edtClassificacao, *edtTipificacao, *edtQualidade;
    QLabel *lblEspecie, *lblClassificacao, *lblTipificacao, *lblQualidade;
    QToolButton *btnEspecie, *btnClassificacao, *btnTipificacao, *btnQualidade, *B_Confirma;
    QProgressBar* ProgressBar1;

    void B_ConfirmaClick();

protected:
    void FormShow() override;

private:
    void saiCodigo(QLineEdit* codigo);
    void pesquisa(QLineEdit* codigo);
    qint64 codigo(QLineEdit* e) const;

    qint64 empresa_, ordem_;
};

}  // namespace korva::purchase
