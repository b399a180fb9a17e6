#pragma once
// Read-only summaries of a title: its payment history with the settled and
// open amounts, the settled totals per currency, and the printed history.
#include <QString>
#include <memory>

#include "db/Dataset.h"
#include "report/Report.h"
#include "titles/U_Titulo_Pagar_Detalhe.h"

class QLabel;

namespace korva::payables {

// The payment history of a title (:sequencial, :HOJE); the line "/*FILTRO*/"
// closes the payments' branch.
QString SqlBaixa();
// Settled totals: national, foreign currency 1 and 2 (:sequencial,
// :moeda_internacional1, :moeda_internacional2).
QString SqlResumo();

// The two foreign currencies the totals count: the configured ones, else the
// title's first and second payment currencies other than the national one.
struct MoedasEstrangeiras {
    korva::db::Value moeda1, moeda2;
    QString cifra1, cifra2, cifraNacional;
};
MoedasEstrangeiras LeMoedasEstrangeiras(const korva::db::Value& chave);

// What the printed history shows besides the rows.
struct CabecalhoHistorico {
    QString empresa, fornecedor, vencimento, numero, valor;
    QString original, atualizado, liquidadoNacional, liquidadoEstrangeiro, emAberto;
    QString legendaNacional = QStringLiteral("Liquidado"), legendaEstrangeira = QStringLiteral("Liquidado");
    bool mostraNacional = true, mostraEstrangeiro = true;
    QImage logotipo;
};
// The "Histórico Pagamento" report over `rows` (the history's rows).
void MontaRelatorioHistorico(korva::report::Report& r, const CabecalhoHistorico& c);

class PaginaHistoricoPagamento : public PaginaTitulo {
public:
    void Monta(TF_Titulo_Pagar_Detalhe& editor, korva::widgets::TabSheet* pagina) override;
    void AoMostrar(TF_Titulo_Pagar_Detalhe& editor) override;

    // Refuses an empty history, else previews the printed history.
    void b_imprimirClick();
    // The header and summary of the print from the editor's state.
    CabecalhoHistorico Cabecalho();

    korva::db::Dataset Q_Resumo;
    QLabel* LbNacional = nullptr;
    QLabel* DBText10 = nullptr;
    QLabel* LbEstrangeira1 = nullptr;
    QLabel* DBText27 = nullptr;
    QLabel* LbEstrangeira2 = nullptr;  // second foreign payment currency
    QLabel* DBText29 = nullptr;
    QLabel* DBText11 = nullptr;  // "Em Aberto"
    QToolButton* b_imprimir = nullptr;

private:
    TF_Titulo_Pagar_Detalhe* editor_ = nullptr;
};

}  // namespace korva::payables
