/*
 * Splits attachment work between a page inside the title editor and a dialog for a single
 * attachment. The page owns both the AnexosTitulo and the dialog, while the dialog works on an
 * AnexosTitulo it receives by reference.
 */
#pragma once
// The editor's "Anexos" page (list, add, modify, delete, open) and the
// attachment dialog.
#include <memory>

#include "forms/C_DetailGrid5.h"
#include "titles/AnexosTitulo.h"
#include "titles/U_Titulo_Pagar_Detalhe.h"

namespace korva::payables {

class TF_Titulo_Pagar_Detalhe_Anexos : public korva::frame::TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos(AnexosTitulo& anexos, QWidget* parent = nullptr);

    korva::widgets::DBEdit* edtNomeArquivo;
    QToolButton* B_Anexo;
    korva::widgets::DBMemo* edtDescricao;

    void B_AnexoClick();

protected:
    void FormShow() override;

private:
    // Not owned: the object given to the constructor must outlive the dialog.
    AnexosTitulo& anexos_;
};

class PaginaAnexos : public PaginaTitulo {
public:
    void Monta(TF_Titulo_Pagar_Detalhe& editor, korva::widgets::TabSheet* pagina) override;
    void AoMostrar(TF_Titulo_Pagar_Detalhe& editor) override;
    void AoEntrar(TF_Titulo_Pagar_Detalhe& editor) override;

    void B_AdicionaAnexosClick();
    void B_ModificaAnexosClick();
    void B_ExcluiAnexosClick();
    // The link of the current row's file.
    void AbreAnexo();

    std::unique_ptr<AnexosTitulo> Anexos;
    // Declared after Anexos, so it is destroyed first, while an AnexosTitulo it refers to there
    // still exists.
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Anexos> Dialogo;
    QToolButton* B_AdicionaAnexos = nullptr;
    QToolButton* B_ModificaAnexos = nullptr;
    QToolButton* B_ExcluiAnexos = nullptr;

private:
    void habilita();
    void gravaTituloNovo();
    // Borrowed pointer, null until it is set; the page never owns the editor.
    TF_Titulo_Pagar_Detalhe* editor_ = nullptr;
};

}  // namespace korva::payables
