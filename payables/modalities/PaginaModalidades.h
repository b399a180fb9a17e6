#pragma once
// The title editor's page of payment modalities: the grid of the title's rows
// with its add, modify and delete buttons, the totals, and the placement of
// the title's value on open. The editor embeds it and lends it what only the
// editor knows (saving the title, its state, what was paid without a row).
#include <QWidget>
#include <functional>

#include "core/Money.h"
#include "modalities/DadosModalidade.h"

class QLabel;
class QTableView;
class QToolButton;

namespace korva::db {
class DatasetModel;
}

namespace korva::payables {

class TF_Titulo_Pagar_Detalhe_Modalidade;

class PaginaModalidades : public QWidget {
    Q_OBJECT
public:
    PaginaModalidades(ModalidadesTitulo& dados, TF_Titulo_Pagar_Detalhe_Modalidade& janela, QWidget* parent = nullptr);

    // The editor's side: its virtual save (leaving the title in edit state),
    // whether the title is being edited or inserted, whether it is a new one,
    // and what was paid without a modality.
    std::function<void()> gravaTitulo = [] {};
    std::function<bool()> tituloEmEdicao = [] { return true; };
    std::function<bool()> tituloNovo = [] { return false; };
    std::function<korva::Money()> pagoSemModalidade = [] { return korva::Money(); };
    // After the rows open: the title's side of the opening (portfolio value,
    // payee edits), told whether the title has rows and the value still free.
    std::function<void(bool temLinhas, korva::Money disponivel)> aposAbrir = [](bool, korva::Money) {};

    QToolButton* SpeedButton1;  // "Ad&iciona"
    QToolButton* SpeedButton2;  // "&Modifica"
    QToolButton* SpeedButton3;  // "Excl&ui"

    // Reopens the rows and their totals and sets the buttons.
    void Abre();

private:
    void Adiciona();
    void Modifica();
    void Exclui();
    // Enables the buttons; returns the value still free to place.
    korva::Money ajustaBotoes();

    ModalidadesTitulo& dados_;
    TF_Titulo_Pagar_Detalhe_Modalidade& janela_;
    korva::db::DatasetModel* modelo_;
    QTableView* grade_;
    QLabel* total_;
};

}  // namespace korva::payables
