#pragma once
// The contents of the order's advances tab ("Adiantamentos"): the list
// DBGrid15 with its totals and the buttons SpeedButton18/19/20 (add, change,
// delete), SpeedButton7 (title) and SpeedButton8 (receipt), built on the page
// the detail window gives it and driven by the order session.
#include <QObject>
#include <functional>

#include "purchase/advances/RegrasAdiantamento.h"
#include "purchase/advances/TituloAdiantamentoOrdem.h"

class QAction;
class QLabel;
class QTableView;
class QToolButton;
class QWidget;

namespace korva::db {
class DatasetModel;
}

namespace korva::report {
class Report;
}

namespace korva::purchase {

class SessaoOrdemCompra;
class TF_OrdemCompraAdiantamento;

class PaginaAdiantamentos : public QObject {
    Q_OBJECT
public:
    PaginaAdiantamentos(SessaoOrdemCompra& sessao, QWidget* pagina);
    ~PaginaAdiantamentos() override;

    Adiantamentos adiantamentos;
    TF_OrdemCompraAdiantamento* editor;
    QTableView* DBGrid15;
    QLabel *lblValorTotal, *lblTotalSim;
    QToolButton *SpeedButton18, *SpeedButton19, *SpeedButton20, *SpeedButton7, *SpeedButton8;
    // The list's pop-up menu: Insert, Enter and Ctrl+Del.
    QAction *Adiciona1, *Modifica1, *Exclui1;

    // How the title is shown and the receipt previewed (tests replace them).
    EdicaoTitulo* edicaoTitulo;
    std::function<void(korva::report::Report&)> mostraRelatorio;

    // Reopens the list and totals for the session's order and sets the buttons.
    void Ativa_Adiantamento();
    enum class Acao { Adiciona, Modifica, Exclui };
    void Executa(Acao acao);
    void SpeedButton7Click();
    void SpeedButton8Click();
    // Sorts the list by the field of a column (a click on its title).
    void OrdenaPor(int coluna);

private:
    void aposMover();
    SessaoOrdemCompra& sessao_;
    korva::db::DatasetModel* modelo_;
    EdicaoTitulo edicaoPadrao_;
};

}  // namespace korva::purchase
