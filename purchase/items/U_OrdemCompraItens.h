#pragma once
// TF_OrdemCompraItens: the modal editor of one item of a purchase order, over
// the items' dataset (ItensOrdem.h). Its locks, commission rate and
// justification follow the order's status and the company's parameters.
#include "forms/C_DetailGrid5.h"
#include "purchase/ItensOrdemCompra.h"

class QLabel;
class QToolButton;

namespace korva::widgets {
class DBEdit;
class DBMemo;
class DBRadioGroup;
}  // namespace korva::widgets

namespace korva::purchase {

class ItensOrdem;

class TF_OrdemCompraItens : public korva::frame::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompraItens(ItensOrdem& itens, QWidget* parent = nullptr);
    ~TF_OrdemCompraItens() override;

    // The quantity when the user entered its edit.
    double quantidade_anterior = 0;
    // What the last showing applied.
    EstadoEditorItem estado;

    korva::widgets::DBEdit *DBEdit5, *DBText1, *DBEdit1, *DBText2, *DBEdit2, *DBEdit3, *DBEditValorUnitario, *DBEdit6;
    QToolButton *b_raca, *SpeedButton12;
    QLabel *Label7, *lblComissao, *lblJustificativa;
    korva::widgets::DBRadioGroup* rdgFormaPagamento;
    korva::widgets::DBMemo* mmJustificativa;

    void SpeedButton12Click();
    void DBEdit1Exit();
    void b_racaClick();
    void DBEdit5Exit();
    void DBEdit2Enter();
    void B_NovoClick();

protected:
    void FormShow() override;

private:
    void emEdicao();
    // The search dialog over `sql`; the chosen value goes into `campo` and the edit's exit runs.
    void pesquisa(korva::widgets::DBEdit* edit, const char* sql, const char* campo,
                  void (TF_OrdemCompraItens::*saida)());
    ItensOrdem& itens_;
};

}  // namespace korva::purchase
