/*
 * Finds and corrects lot prices whose stored net weight differs from the computed one. Both
 * statements are assembled from the same formula and order filter, so on unchanged data the update
 * touches the prices that put a lot on the list.
 */
#include "purchase/FechamentoDetalhe.h"

#include <string>

#include "db/Connection.h"

namespace korva::purchase {

namespace {
// The net weight a lot price should hold; empty values count as no discount
// and a full yield.
const std::string kPesoCalculado =
    "((NVL(P.PESO, 0) - NVL(P.DESCONTO_PESO, 0) - NVL(P.PESO, 0) * NVL(P.DESCONTO, 0) / 100) * "
    "NVL((SELECT T.PERCENTUAL_APROVEITAMENTO FROM KORVA_PEC.TIPIFICACAO_GADO T WHERE T.ID_TIPIFICACAO_GADO = "
    "P.ID_TIPIFICACAO_GADO), 100) / 100)";
// Without the weight test an unweighed price would be computed from NVL's 0 and given a net
// weight.
const std::string kDoPedido =
    " P.ID_LOTE_ABATE IN (SELECT L.ID_LOTE_ABATE FROM KORVA_PEC.LOTE_ABATE L WHERE L.ID_ORDEM_COMPRA_GADO = :ORDEM)"
    " AND P.PESO IS NOT NULL";
}  // namespace

// PESO 500, DESCONTO_PESO 10, DESCONTO 2 and a yield of 50 give (500 - 10 - 10) * 50 / 100 = 240.
// A null stored weight is compared as -1, so it differs from 240.
std::vector<korva::db::Value> LotesComPesoDivergente(korva::db::Connection& db, const korva::db::Value& ordem) {
    std::vector<korva::db::Value> lotes;
    auto c =
        db.query("SELECT /*PRG# 3362*/ DISTINCT P.ID_LOTE_ABATE FROM KORVA_PEC.LOTE_ABATE_PRECO P WHERE" + kDoPedido +
                     " AND NVL(P.PESO_LIQUIDO, -1) <> ROUND(" + kPesoCalculado + ", 2) ORDER BY P.ID_LOTE_ABATE",
                 {{"ORDEM", ordem}});
    while (c.next()) lotes.push_back(c.value(0));
    return lotes;
}

// Counts prices, not lots: a lot with two divergent prices is listed once above but adds 2 here.
std::int64_t AtualizaPesosDivergentes(korva::db::Connection& db, const korva::db::Value& ordem) {
    return db.execute("UPDATE /*PRG# 3362*/ KORVA_PEC.LOTE_ABATE_PRECO P SET PESO_LIQUIDO = ROUND(" + kPesoCalculado +
                          ", 2), QUANTIDADE_ACERTO = QUANTIDADE WHERE" + kDoPedido +
                          " AND NVL(P.PESO_LIQUIDO, -1) <> ROUND(" + kPesoCalculado + ", 2)",
                      {{"ORDEM", ordem}});
}

}  // namespace korva::purchase
