#pragma once
// Rules of the slaughter schedule over plain values: the rescheduling
// checks, the forecast closing checks, the register's search criteria and
// the schedule window's buttons. Windows read the values and apply these.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "db/Value.h"

class QObject;

namespace korva::db {
class Dataset;
}

namespace korva::purchase {

// What the rescheduling checks read of the order.
struct OrdemReprogramada {
    bool abateIniciado = false;
    bool aceiteNegociacaoFutura = false;  // the company's parameter
    bool mercadoFuturo = false;
    QString situacaoMercadoFuturo = QStringLiteral("P");
};

// The refusal of a rescheduling (nullopt: allowed). The dates are checked
// before the order is read, so `ordem` is asked for only when they pass.
std::optional<QString> RecusaDatasReprogramacao(const QDate& abate, const QDate& embarque, const QDate& hoje);
std::optional<QString> RecusaOrdemReprogramacao(const OrdemReprogramada& ordem);

// Closing a day's forecast: the statuses of the day's orders of the line.
std::optional<QString> RecusaFechamentoPrevisao(const QStringList& situacoes);
// Reopening: the day has orders, a lot of them is in a closed schedule.
std::optional<QString> RecusaReaberturaPrevisao(bool existeOrdem, bool loteFechado);

// The register's search criteria as the filter dialog collects them.
struct CriteriosPesquisa {
    qint64 empresa = 0;
    qint64 linha = 0;
    qint64 ordem = 0;             // 0: any
    double assessor = 0;          // entity id, 0: any
    double pecuarista = 0;        // entity id of the order's or the invoices' rancher
    bool pecuaristaNota = false;  // the rancher is the invoices' supplier
    qint64 especie = 0;           // 0: any
    QDate inicio, fim;            // both valid or the server's day is used
    QDate hojeServidor;
    int tipoData = -1;  // -1 no date filter; 0 order, 1 slaughter, 2 closing, 3 issue
    bool situacoes[6] = {true, true, true, false, false, false};  // PE FE RE AC AP CA
};

// Puts the criteria on the register's browse query (closed by the caller).
void AplicaCriterios(korva::db::Dataset& mainTable, const CriteriosPesquisa& c);

// The schedule window's move buttons: the day's closing rule and the carcasses weighed that day.
bool MovimentaEscalaPermitido(bool listaVazia, int fechamentoEscalaAbate, qint64 abatidos);

// A day as a date parameter (Null for an invalid date).
korva::db::Value ValorData(const QDate& d);
// A query of a schedule window on the module's connection, owned by `dono`.
korva::db::Dataset* NovaConsultaEscala(QObject* dono, const char* nome, const std::string& sql);

}  // namespace korva::purchase
