#pragma once
// The editor's "Distribuição Financeira" page: the title's cost rows with
// their totals and buttons, and the apportionment table (unified chart).
#include <memory>

#include "titles/U_Titulo_Pagar_Detalhe.h"

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

namespace korva::payables {

class CustoTituloPagar;
class TF_Titulo_Pagar_Detalhe_Custo;

class PaginaDistribuicao : public QObject, public PaginaTitulo {
    Q_OBJECT
public:
    PaginaDistribuicao();
    ~PaginaDistribuicao() override;

    void Monta(TF_Titulo_Pagar_Detalhe& editor, korva::widgets::TabSheet* pagina) override;
    void AoMostrar(TF_Titulo_Pagar_Detalhe& editor) override;
    int LinhasCusto() const override;
    void GeraCustoTituloPagar(TF_Titulo_Pagar_Detalhe& editor) override;
    void Verifica_Rateio(TF_Titulo_Pagar_Detalhe& editor) override;

    CustoTituloPagar& Custos() { return *custos_; }
    TF_Titulo_Pagar_Detalhe_Custo& Dialogo() { return *dialogo_; }

    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void SpeedButton5Click();

    QToolButton* b_adiciona = nullptr;
    QToolButton* b_modifica = nullptr;
    QToolButton* b_exclui = nullptr;
    QLabel* DBText9 = nullptr;  // "Valor Título"
    QAction *Adiciona1 = nullptr, *Modifica1 = nullptr, *Exclui1 = nullptr;
    QLabel* DBText12 = nullptr;  // "A Distribuir"
    QLabel* LabelDistribuido = nullptr;
    QWidget* Panel12 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label44 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;

private:
    void atualizaTotais();
    // Stores the title before its cost rows change (they point to a stored title).
    void gravaTitulo();
    TF_Titulo_Pagar_Detalhe* editor_ = nullptr;
    std::unique_ptr<CustoTituloPagar> custos_;
    TF_Titulo_Pagar_Detalhe_Custo* dialogo_ = nullptr;
};

// Installs the page's provider (once; a provider registered before stays).
void RegistraPaginaDistribuicao();

}  // namespace korva::payables
