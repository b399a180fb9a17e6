#pragma once
// TF_Titulo_Pagar_Detalhe_Custo: the dialog of one cost-distribution row
// (value, commitment or ledger account, cost object, observation, history)
// over the editor's cost rows; the row's checks run when it is posted.
#include "forms/C_DetailGrid2.h"

class QLabel;
class QToolButton;
class QWidget;

namespace korva::widgets {
class DBEdit;
class DBMemo;
}  // namespace korva::widgets

namespace korva::payables {

class CustoTituloPagar;

class TF_Titulo_Pagar_Detalhe_Custo : public korva::frame::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe_Custo(CustoTituloPagar& custos, QWidget* parent = nullptr);

    int plano_contas_unificado = 0;
    korva::widgets::DBEdit* DBEdit1;  // value
    korva::widgets::DBEdit* DBEdit2;  // cost object
    QToolButton* b_objeto;
    korva::widgets::DBEdit* DBEdit3;  // commitment / ledger account
    QToolButton* b_empenho;
    QLabel* LabelEmpenho;
    QLabel* L_Conta_Contabil;
    korva::widgets::DBMemo* DBMemo1;
    QWidget* Panelhistorico;
    korva::widgets::DBEdit* DBEdit4;  // history
    QToolButton* btn_historico;
    QLabel* LabelADistribuir;

    void B_GravaClick();
    void ligaBuscas();
    void DBEdit3Exit();
    void DBEdit2Exit();
    void DBEdit4Exit();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void aplicaConta();
    CustoTituloPagar& custos_;
};

}  // namespace korva::payables
