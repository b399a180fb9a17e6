#pragma once
// TF_OrdemCompraAdiantamento: the modal editor of one advance of an order,
// over the advances' dataset (RegrasAdiantamento.h).
#include <QLabel>
#include <functional>

#include "db/Dataset.h"
#include "forms/C_DetailGrid5.h"
#include "report/Report.h"

class QToolButton;
class QCheckBox;

namespace korva::widgets {
class DBEdit;
class DBDateEdit;
class DBComboBox;
class DBCheckBox;
class DBLookupComboBox;
class DBRadioGroup;
}  // namespace korva::widgets

namespace korva::db {
class DatasetModel;
}

namespace korva::purchase {

class Adiantamentos;

class TF_OrdemCompraAdiantamento : public korva::frame::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompraAdiantamento(Adiantamentos& adiantamentos, QWidget* parent = nullptr);

    int plano_contas_unificado = 0;
    korva::db::Dataset Q_Especie_Titulo;

    korva::widgets::DBDateEdit* DBDateEdit1;
    korva::widgets::DBEdit* DBEdit1;
    korva::widgets::DBComboBox* DBComboBox1;
    korva::widgets::DBCheckBox* DBCheckBox1;
    korva::widgets::DBLookupComboBox* DBLookupComboBox1;
    korva::widgets::DBEdit *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit8, *DBEdit5, *DBEdit9, *DBEdit6, *DBEdit7;
    korva::widgets::DBEdit* edtCnpjCpf;
    QLabel *DBText1, *DBText2, *DBText3, *lblEmpenho, *lblCnpjCpf;
    korva::widgets::DBRadioGroup *DBRadioGroup1, *rdgTipoFavorecido;
    QCheckBox* ChkBxIncluirContaCorrenteEntidade;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton12, *B_Imprimir;

    void DBEdit3Exit();
    void DBComboBox1Exit();
    void DBEdit6Exit();
    void DBEdit7Exit();
    void rdgTipoFavorecidoClick();
    // "Pesquisa Bancos": one of the rancher's accounts copied into the advance.
    void SpeedButton3Click();
    // Bank search: the chosen code goes into the bank edit, then its exit runs.
    void SpeedButton12Click();
    // The editor's checks (inactive account, supplier data) before the base save.
    void SalvaClick();
    // Cost-account search (both charts) and company search: the chosen code, then the edit's exit.
    void SpeedButton1Click();
    void SpeedButton2Click();
    // The advance voucher, shown through `mostraRelatorio` (the preview; tests look at the report).
    void B_ImprimirClick();
    std::function<void(korva::report::Report&)> mostraRelatorio;

protected:
    void FormShow() override;

private:
    void AjustaMascaraCnpjCpf();
    Adiantamentos& a_;
    korva::db::DatasetModel* especies_;
};

}  // namespace korva::purchase
