#pragma once
// TF_OrdemCompra: the purchase-order register, the module's main window. The
// orders of one production line on a slaughter calendar around a base date,
// the status buttons of the current order and the legend. The order's row
// and its rules live in the session (SessaoOrdemCompra); the window shows
// them and hands the user's actions to the session and the hooks.
#include <QPointer>
#include <functional>

#include "forms/C_EntryGrid5.h"

class QLabel;
class QToolButton;

namespace korva::widgets {
class ComboBoxBase;
class CxDateEdit;
class Panel;
class ToolBar;
}  // namespace korva::widgets

namespace korva::planner {
class Planner;
class DatasetPeriodSource;
}  // namespace korva::planner

namespace korva::purchase {

class SessaoOrdemCompra;

class TF_OrdemCompra : public korva::frame::TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompra(QWidget* parent = nullptr);
    ~TF_OrdemCompra() override;

    SessaoOrdemCompra* Sessao;
    bool reposicionar_calendario = false;

    korva::widgets::Panel* Panel3;
    korva::widgets::ComboBoxBase* DBLookupComboBox1;
    korva::widgets::CxDateEdit* cxDatePeriodo;
    korva::widgets::Panel* Panel1;
    korva::planner::Planner* DBPlanner2;
    korva::planner::DatasetPeriodSource* DBPeriodSource1;
    korva::widgets::ToolBar* ToolBar2;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    korva::widgets::Panel* Panel5;
    QToolButton* b_enviar;
    QToolButton* btnReprogramar;
    QToolButton* btnFecharPrevisao;
    QLabel* ImageRetorna;
    QLabel* ImageFechar;
    QLabel* ImageCancelar;
    QLabel* ImageCalcular;
    QLabel* ImageAprovar;

    void B_LocalizaClick() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void MainTableAfterOpen() override;
    void MainTableAfterScroll();
    // The status buttons of the current row.
    void AtivaBotoes();
    // The calendar on the base date: 29 days, the base date leftmost.
    void ReposicionarCalendario();
    void DBPlanner2ItemDblClick();
    void DBPlanner2ItemMove(const QDate& novaData);

protected:
    void FormShow() override;
    void Traduz() override;

private:
    void abreDetalhe(int acao);
    void acaoSituacao(const std::function<void()>& acao);
    void linhaEscolhida(int indice);
    void aplicaParametroCompra();
};

// The register window of the latest Ex_F_OrdemCompra call; null once it is freed.
extern QPointer<TF_OrdemCompra> F_OrdemCompra;

// The unit's initialization: registers the window with the module's load block.
void InicializaU_OrdemCompra();

}  // namespace korva::purchase
