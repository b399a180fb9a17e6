/*
 * Declares the occurrence page with its dialog and viewer, and a separate page for settlement
 * cancellations. The occurrence page owns its OcorrenciasTitulo and dialog, while the dialog
 * borrows that object and the editor's title dataset. Monta creates them, so it must come before
 * AoMostrar and the click handlers.
 */
#pragma once
// The editor's "Ocorrências" page (grid, add and delete), the occurrence
// dialog, the observation viewer, and the page of settlement cancellations.
#include <QDialog>
#include <memory>

#include "forms/C_DetailGrid2.h"
#include "titles/OcorrenciasTitulo.h"
#include "titles/U_Titulo_Pagar_Detalhe.h"

class QLineEdit;
class QPlainTextEdit;

namespace korva::payables {

class TF_Titulo_Pagar_Detalhe_Ocorrencia : public korva::frame::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe_Ocorrencia(OcorrenciasTitulo& ocorrencias, korva::db::Dataset& titulo,
                                       QWidget* parent = nullptr);

    korva::widgets::DBEdit* dbData;
    korva::widgets::DBEdit* dbOcorrencia;
    QToolButton* b_ocorrencia;
    korva::widgets::DBEdit* dbDescricao;
    QLineEdit* edtComplemento;
    korva::widgets::DBMemo* dbObservacao;

    void b_ocorrenciaClick();
    void dbOcorrenciaExit();
    void edtComplementoChange();
    void Novo() override;

protected:
    void FormShow() override;

private:
    // Both references are borrowed and must outlive the dialog.
    OcorrenciasTitulo& ocorrencias_;
    korva::db::Dataset& titulo_;
    // True only while FormShow empties edtComplemento, so that the change handler does not write
    // to the row.
    bool preenchendo_ = false;
};

// "Observação": shows an observation read-only.
class TF_Titulo_Pagar_Ocorrencia : public QDialog {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Ocorrencia(QWidget* parent = nullptr);
    QPlainTextEdit* mObservacao;
};

class PaginaOcorrencias : public PaginaTitulo {
public:
    void Monta(TF_Titulo_Pagar_Detalhe& editor, korva::widgets::TabSheet* pagina) override;
    void AoMostrar(TF_Titulo_Pagar_Detalhe& editor) override;

    void b_add_ocorrenciaClick();
    void b_del_ocorrenciaClick();
    // Takes the zero-based position on screen, not the model's column number.
    void DBGrid4CellClick(int coluna);

    std::unique_ptr<OcorrenciasTitulo> Ocorrencias;
    // Declared after Ocorrencias, so the dialog is destroyed before the object it refers to.
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Ocorrencia> Dialogo;

private:
    // Borrowed from the caller of Monta and null before that.
    TF_Titulo_Pagar_Detalhe* editor_ = nullptr;
};

class PaginaCancelamentoBaixa : public PaginaTitulo {
public:
    void Monta(TF_Titulo_Pagar_Detalhe& editor, korva::widgets::TabSheet* pagina) override;
    void AoMostrar(TF_Titulo_Pagar_Detalhe& editor) override;
    // Held by value, so the page must live as long as the grid that shows it.
    korva::db::Dataset Q_HistoricoCancelamento;
};

}  // namespace korva::payables
