#pragma once
// The slaughter lots of a purchase order over query results: the lot list's
// query, its colours and button states, cancelling and returning a lot for
// invoicing, storing the lot flags, and the small checks other actions call.
#include <QColor>
#include <QString>
#include <optional>
#include <vector>

#include "db/Value.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase {

// The lot list of an order (parameter :ID_ORDEM_COMPRA), by slaughter order.
const char* SqlLotesAbate();

// One row of the list as the lot actions need it.
struct LoteDaOrdem {
    qint64 id = 0;
    QString numeroLote{};
    std::optional<double> quantidade{};  // heads received; empty without pens
    QString situacaoLoteAbate{};         // "A" or "C"
    std::optional<int> existeAcerto{};
    int propriedadeHabilitadoUe = 0;
};
// The list's rows (the fields above) in its order.
std::vector<LoteDaOrdem> ListaLotes(db::Connection& c, qint64 ordem);

// Text colour of a lot's cells: red when cancelled for invoicing.
QColor CorLote(const QString& situacaoLoteAbate);

// The cancel and return buttons under the daily purchase limit.
struct BotoesLoteAlcada {
    bool cancelaVisivel = false;
    bool retornaVisivel = false;
    bool habilitados = false;
    bool operator==(const BotoesLoteAlcada&) const = default;
};
BotoesLoteAlcada AtivaBotoesLoteAlcada(int ativaAlcadaCompra, const LoteDaOrdem* lote, bool lotePossuiPrecos);

// The lot tools after the current lot changed. Empty: left as they are (the
// price and release buttons then follow the invoice-release state, which the
// caller applies when asked). The European-Union check box is read-only when the lot's
// property is not enabled.
struct PlanoBotoesLote {
    std::optional<bool> alteraPrecos{};  // SpeedButton1
    bool geraPesagens = false;           // SpeedButton2
    bool imprime = false;                // SpeedButton3
    std::optional<bool> reclassifica{};  // SpeedButton4
    bool imprimeAcerto = false;          // SpeedButton5
    std::optional<bool> liberaFaturamento{};
    bool reciboUnico = false;
    bool comissaoTravada = false;
    bool aplicaEstadoLiberacao = false;
    bool habilitadoUeSomenteLeitura = true;
    bool operator==(const PlanoBotoesLote&) const = default;
};
// `acertoEncerrado`: the lot has a closed, not cancelled settlement.
PlanoBotoesLote PlanoBotoesLoteAtual(const LoteDaOrdem* lote, bool acertoEncerrado);

// Recomputes the company's daily purchase limit for the order (commits).
void ReprocessaAlcada(db::Connection& c, qint64 empresa, qint64 ordem);

// Asks, then marks the lot cancelled ("C") or active again ("A") for
// invoicing; the purchase limit is recomputed unless the order is pending
// or cancelled. False when the user said No.
bool CancelaLote(db::Connection& c, const LoteDaOrdem& lote, qint64 ordem);
bool RetornaLote(db::Connection& c, const LoteDaOrdem& lote, qint64 ordem);

// Stores the note, the European-Union flag and the invoicing state of a lot
// and commits; recomputes the purchase limit when it is active and the
// order is neither pending nor cancelled.
void GravaLote(db::Connection& c, qint64 lote, const db::Value& observacoesAcerto, const db::Value& habilitadoUe,
               const db::Value& situacao, qint64 ordem);

// Whether the schedule may create a first lot for the order (else a warning).
bool LancarLoteAbatePreco(db::Connection& c, qint64 ordem);
// False (and a warning) when the negotiated species are checked and a lot of
// the order is closed.
bool ValidarLoteEncerradoComNegociacaoOC(db::Connection& c, qint64 ordem, int validarEspecieNegociadaOc);
// Whether "ignore accessory expenses" may be changed: the order has no live settlement.
bool VerificaAcertoOrdemCompra(db::Connection& c, qint64 ordem);

}  // namespace korva::purchase
