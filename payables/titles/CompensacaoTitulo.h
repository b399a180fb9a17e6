#pragma once
// What an advance title compensated and which titles it paid: the totals of
// an advance (value, compensated, reimbursed, balance), the titles settled
// with it, and the advances a title was paid with.
#include <QString>

#include "db/Dataset.h"
#include "titles/U_Titulo_Pagar_Detalhe.h"

class QLabel;

class QAction;

namespace korva::payables {

QString SqlTotalAdiantamento();    // :CHAVE
QString SqlTipoBaixa();            // :CHAVE
QString SqlTitulosAdiantamento();  // :sequencial_titulo_pagar

// Page "TabSheet6": the goods-receipt notes of the title (gbNotaEntrada) and,
// for an advance ("Compensação"), the totals panel p_Total and the grid of
// titles settled with the advance.
class PaginaCompensacao : public PaginaTitulo {
public:
    void Monta(TF_Titulo_Pagar_Detalhe& editor, korva::widgets::TabSheet* pagina) override;
    void AoMostrar(TF_Titulo_Pagar_Detalhe& editor) override;

    korva::db::Dataset Q_Total;
    korva::db::Dataset Q_TipoBaixa;
    korva::db::Dataset Q_NotaEntrada;
    QWidget* gbNotaEntrada = nullptr;
    QToolButton* B_AnexosNotaEntrada = nullptr;
    void B_AnexosNotaEntradaClick();
    // "&Vencimentos" (and Vencimentos1, Alt+V): the due dates of the current note.
    QToolButton* SpeedButton6 = nullptr;
    QAction* Vencimentos1 = nullptr;
    void SpeedButton6Click();
    QWidget* p_Total = nullptr;
    QWidget* gbTipoBaixa = nullptr;
};

// "Títulos de Adiantamento": the advances this title was paid with.
class PaginaTitulosAdiantamento : public PaginaTitulo {
public:
    void Monta(TF_Titulo_Pagar_Detalhe& editor, korva::widgets::TabSheet* pagina) override;
    void AoMostrar(TF_Titulo_Pagar_Detalhe& editor) override;

    korva::db::Dataset Q_TitulosAdiantamento;
    QLabel* lbTotalPago = nullptr;
};

}  // namespace korva::payables
