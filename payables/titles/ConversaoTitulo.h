#pragma once
// The currency conversion a title took part in (page "tbs_Conversao"): the
// conversion's number, date and value, its origin titles with the value each
// gave, and its destination titles; the title itself stands out in both.
#include <QString>

#include "db/Dataset.h"
#include "titles/U_Titulo_Pagar_Detalhe.h"

class QLabel;

namespace korva::payables {

// Origin ("O") or destination ("D") titles of :SEQUENCIAL_CONVERSAO.
QString SqlConversao(const QString& tipo);
// The conversion the title took part in; Null when none.
korva::db::Value ConversaoDoTitulo(const korva::db::Value& chave);

class PaginaConversao : public PaginaTitulo {
public:
    void Monta(TF_Titulo_Pagar_Detalhe& editor, korva::widgets::TabSheet* pagina) override;
    void AoMostrar(TF_Titulo_Pagar_Detalhe& editor) override;

    korva::db::Dataset Q_ConversaoOrigem;
    korva::db::Dataset Q_ConversaoDestino;
    QLabel* lbConversao = nullptr;
    // The key drawn in navy bold (the title being edited).
    korva::db::Value ChaveAtual;
};

}  // namespace korva::payables
