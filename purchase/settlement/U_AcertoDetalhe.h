#pragma once
// TF_AcertoDetalhe: one settlement of the list (read only: its figures come
// from the settlement procedure; the ICMS statement has no column that
// stores an edit) and the grid of its payment forms, which the buttons add,
// change and delete through TF_AcertoDetalheItem.
#include <QLabel>
#include <QList>
#include <QPair>

#include "db/Dataset.h"
#include "forms/C_DetailGrid5.h"

class QLineEdit;
class QToolButton;

namespace korva::db {
class DatasetModel;
}
namespace korva::grid {
class Grid;
}

namespace korva::purchase {

class TF_Acerto;

class TF_AcertoDetalhe : public korva::frame::TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_AcertoDetalhe(TF_Acerto& lista, QWidget* parent = nullptr);

    korva::db::Dataset Q_FormaPagamento;
    korva::db::Dataset Q_ValorTotal;
    korva::grid::Grid* DBGrid1;
    QToolButton *btnIncluiFormaPagamento, *btnAlteraFormaPagamento, *btnExcluiFormaPagamento;
    QLabel *lblAliquotaFunrural, *lblValorTotal;

    TF_Acerto& Lista;

    // The settlement row being shown (the list's current row).
    korva::db::Value IdAcerto() const;
    korva::db::Value ValorLiquido() const;
    bool CompraTransferencia() const;
    korva::db::Value Empresa() const;

    // The three payment-form actions (buttons, pop-up items, double click).
    enum class Acao { Inclui, Altera, Exclui };
    void FormaPagamento(Acao acao);

protected:
    void FormShow() override;

private:
    void abreFormas();
    korva::db::DatasetModel* formas_;
    QList<QPair<QLineEdit*, QString>> campos_;
};

}  // namespace korva::purchase
