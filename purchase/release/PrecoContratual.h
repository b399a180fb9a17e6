#pragma once
// The contract price of an order bought under a supply contract: the
// indicator window over business days, the averages of indicators and
// hedges, the base price and the settlement value; the hedge allocations
// of an order; and the settlement release that copies the indicators into
// the order. Plain values and queries; the "Preço Contratual" tab shows them.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "db/Value.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase {

// How far back the indicator window may grow beyond its start, in days.
inline constexpr int kLimiteJanelaIndicadores = 366;

// The supply contract in force for the order (approved, covering the
// property, valid on the slaughter date; the lowest key first).
struct ContratoVigente {
    qint64 id = 0;
    int diasMediaIndicadores = 0;
    double ajustePrecoMachoAprazo = 0;
    QString tipoAjuste{};  // "P" percentage, otherwise a value
    double acrescimoPercentualFunrural = 0;
};
std::optional<ContratoVigente> LeContratoVigente(db::Connection& c, qint64 empresa, qint64 propriedade,
                                                 const db::DateTime& dataAbate);

// The window ends the day before the slaughter and starts `dias` days before
// it, moved back one day at a time until it holds `dias` business days.
struct JanelaIndicadores {
    db::DateTime inicio{};
    db::DateTime fim{};
};
using ContaDiasUteis = std::function<int(const db::DateTime& de, const db::DateTime& ate)>;
// Nullopt when the start had to move back more than kLimiteJanelaIndicadores
// days: the business-day calendar is incomplete.
std::optional<JanelaIndicadores> JanelaDeIndicadores(const db::DateTime& dataAbate, int dias,
                                                     const ContaDiasUteis& diasUteis);
// KORVA.DIAS_UTEIS of the company.
ContaDiasUteis DiasUteisDaEmpresa(db::Connection& c, qint64 empresa);
// The warning shown when the window cannot be filled.
QString MensagemCalendarioIncompleto(const db::DateTime& dataAbate, int dias);

// One indicator of the window (Q_Indice).
struct Indicador {
    qint64 idMovimento = 0;
    db::DateTime data{};
    QString indice{}, uf{}, regiao{};
    db::Value idRegiao{};
    double valorMacho = 0, valorFemea = 0;
};
// The contract's SQL of the indicator list (:ID_CONTRATO_MP, :DATA_INICIAL, :DATA_FINAL).
const char* SqlIndicadores();
std::vector<Indicador> ListaIndicadores(db::Connection& c, qint64 contrato, const JanelaIndicadores& j);
// The average male indicator of the window; 0 without indicators.
double MediaIndicadores(db::Connection& c, qint64 contrato, const JanelaIndicadores& j);

// The slaughter weight of the order in arrobas: every carcass of its lots
// (both halves; a missing half adds nothing) over 15, to one decimal.
double PesoAbateArroba(db::Connection& c, qint64 ordem);

// One hedge allocation of the order.
struct AlocacaoHedge {
    double valorArrobaLiberado = 0;
    double pesoUtilizado = 0;
};
std::vector<AlocacaoHedge> AlocacoesDaOrdem(db::Connection& c, qint64 ordem);

// What the price computation writes into the order row.
struct PrecoContratual {
    double mediaIndicadores = 0;
    double pesoAplicadoContrato = 0;
    double mediaHedge = 0;
    double pesoAplicadoIndicadores = 0;
    double valorBaseMacho = 0;
    double ajusteMachoPrazo = 0;
    QString tipoAjusteMachoPrazo{};
    double percentualAcrescimoFunrural = 0;
    double valorFatAcerto = 0;
};
// `formaPagamento`: the form ("VI"/"PR") of the current payment term.
PrecoContratual CalculaPrecoContratual(double mediaIndicadores, double pesoAbateArroba,
                                       const std::vector<AlocacaoHedge>& alocacoes, const ContratoVigente& contrato,
                                       const QString& formaPagamento);

// Arrobas of a negotiated hedge not yet allocated to any order.
double SaldoHedge(db::Connection& c, qint64 hedgeNegociado);
// The search of negotiated hedges the order may take (released contracts of
// the rancher's supplier, locked on or before the slaughter, with a balance).
QString SqlPesquisaHedge(qint64 pecuarista, const db::DateTime& dataAbate);

// The checks before adding or removing an allocation; false after their message.
bool PodeAlterarHedges(db::Connection& c, qint64 ordem, bool incluindo);
// Allocates to the order the smaller of its uncovered slaughter weight and
// the hedge's balance over all orders, in one transaction. The arrobas
// allocated; nullopt (after a warning) when nothing is left to allocate.
std::optional<double> IncluiHedge(db::Connection& c, qint64 ordem, qint64 hedgeNegociado);
// Asks, then deletes the allocation. False when the user said No.
bool ExcluiHedge(db::Connection& c, qint64 alocacao);

// The settlement release: asks, finds the contract in force and the
// indicators, and in one transaction stores them for the order and calls the
// order package, which marks the order released. False when it stopped.
struct OrdemAcerto {
    qint64 ordem = 0;
    qint64 empresa = 0;
    qint64 propriedade = 0;
    db::DateTime dataAbate{};
    qint64 contrato = 0;  // the order's contract; 0: the one in force
};
// `confirmado` runs after the user said Yes (the window saves the order row there).
bool LiberaAcerto(db::Connection& c, const OrdemAcerto& o, const std::function<void()>& confirmado = {});
// Asks, then clears the order's release and deletes its indicators in one transaction.
bool DesfazLiberacaoAcerto(db::Connection& c, qint64 ordem);

}  // namespace korva::purchase
