#pragma once
// The title editor's currency panels of the payment history: the legend and
// the national panel always; the rate and foreign panels beside them only for
// a title in a foreign currency. Panels the editor does not carry are skipped.
#include <QWidget>

#include "db/Value.h"

namespace korva::payables {

// Where the panels go.
struct PaineisMoeda {
    bool cotacao = false;     // pCotacao and pMoedaEstrangeira shown
    int esquerdaCotacao = 0;  // left edges when shown
    int esquerdaEstrangeira = 0;
    int esquerdaNacional = 0;
    int esquerdaLegenda = 0;
    int larguraNacional = 608;
};
PaineisMoeda PlanoPaineisMoeda(bool Visivel);

// Lays out pLegenda, pMoedaNacional, pCotacao and pMoedaEstrangeira under `editor`.
void AjustaPaineisMoeda(QWidget* editor, bool Visivel);

// Whether a currency (CODIGO_INDICE) is other than the national one of KORVA.CONFIG_KORVA.
bool MoedaEstrangeira(const korva::db::Value& indice);

}  // namespace korva::payables
