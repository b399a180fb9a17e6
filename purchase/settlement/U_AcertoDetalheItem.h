#pragma once
// TF_AcertoDetalheItem: one payment form of a settlement: condition, title
// kind, due date, share, value and cost account.
#include <QLabel>

#include "db/Dataset.h"
#include "forms/C_DetailGrid5.h"

class QToolButton;

namespace korva::widgets {
class DBEdit;
class DBDateEdit;
class DBLookupComboBox;
}  // namespace korva::widgets
namespace korva::db {
class DatasetModel;
}

namespace korva::purchase {

class TF_AcertoDetalhe;

class TF_AcertoDetalheItem : public korva::frame::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_AcertoDetalheItem(TF_AcertoDetalhe& detalhe);

    int plano_contas_unificado = 0;
    korva::db::Dataset Q_EspecieTitulo;
    korva::db::Dataset Q_NotaEntrada;
    korva::widgets::DBEdit *edtFormaPagamento, *edtPorcentagem, *edtValor, *edtEmpenho;
    korva::widgets::DBDateEdit* edtVencimento;
    korva::widgets::DBLookupComboBox* cbxEspecieTitulo;
    QLabel *lblFormaPagamento, *lblDescricaoEmpenho, *lblEmpenho;
    QToolButton *btnFormaPagamento, *btnEmpenho;

    void edtFormaPagamentoExit();
    void edtPorcentagemExit();
    // An inactive account or one not enabled for finance is refused (warning, abort).
    void edtEmpenhoExit();
    void btnFormaPagamentoClick();
    void btnEmpenhoClick();
    // The cost-account list of the search (code and description).
    QString SqlPesquisaEmpenho() const;

protected:
    void FormShow() override;

private:
    korva::db::Dataset& q() const;
    void travaVencimento(bool trava);
    TF_AcertoDetalhe& d_;
    korva::db::DatasetModel* especies_;
};

}  // namespace korva::purchase
