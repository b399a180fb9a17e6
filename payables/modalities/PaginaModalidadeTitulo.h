#pragma once
// The title editor's page "Modalidade Pagamento" (TabSheet4): the editor's
// modality rows, their window and the grid page, given to the editor as the
// provider of that page. InicializaU_Titulo_Pagar_Detalhe_Modalidade installs it.
#include <memory>

#include "titles/U_Titulo_Pagar_Detalhe.h"

namespace korva::payables {

class ModalidadesTitulo;
class PaginaModalidades;
class TF_Titulo_Pagar_Detalhe_Modalidade;

class PaginaModalidadeTitulo : public PaginaTitulo {
public:
    void Monta(TF_Titulo_Pagar_Detalhe& editor, korva::widgets::TabSheet* pagina) override;
    void AoMostrar(TF_Titulo_Pagar_Detalhe& editor) override;
    void AoEntrar(TF_Titulo_Pagar_Detalhe& editor) override;
    void AplicaModos(TF_Titulo_Pagar_Detalhe& editor, const PlanoModos& plano) override;

    ModalidadesTitulo* dados = nullptr;
    TF_Titulo_Pagar_Detalhe_Modalidade* janela = nullptr;
    PaginaModalidades* grade = nullptr;

private:
    // After the rows open: the title's portfolio value, stored while the
    // title is open, and the payee edits, locked once the title has rows.
    void AposAbrir(TF_Titulo_Pagar_Detalhe& editor, bool temLinhas, korva::Money disponivel);
    void TravaFavorecido(TF_Titulo_Pagar_Detalhe& editor);
    bool temLinhas_ = false;
    bool favorecidoLiberado_ = true;  // as the editor's modes left the payee edits
};

// The unit's initialization: registers the page for the editors created afterwards.
void InicializaU_Titulo_Pagar_Detalhe_Modalidade();

}  // namespace korva::payables
