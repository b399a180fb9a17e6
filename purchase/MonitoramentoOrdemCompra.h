#pragma once
// The monitoring requests of an order: new requests and queries of the
// monitoring of its main and receiving properties through the platform
// client, each stored as a row of KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO, and
// the platform's monitoring number copied into the order once answered.
// Plain rules over the connection; the monitoring tab shows their results.
#include <QString>

#include "db/Value.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase {

inline const QString kSolicitarMonitoramento = QStringLiteral("Solicitar Monitoramento");
inline const QString kConsultarMonitoramento = QStringLiteral("Consultar Monitoramento");

class MonitoramentoOrdemCompra {
public:
    enum class Resultado { Gravada, SemCar, Pendente, Falhou };

    // Reads the order's properties, priority, company settings.
    MonitoramentoOrdemCompra(db::Connection& c, const db::Value& idOrdem);

    bool IntegracaoAtiva() const { return integracao_; }
    const db::Value& PropriedadePrincipal() const { return principal_; }
    const db::Value& PropriedadeRecebimento() const { return recebimento_; }

    // A request the platform accepted (it has an id) still without a
    // monitoring id. A request that failed before getting an id is stored
    // but does not block a new one.
    bool Pendente(const db::Value& propriedade) const;
    // The caption of the property's button.
    QString Legenda(const db::Value& propriedade) const;
    // The close check: false (with its warning) when the number is required and empty.
    bool ValidaNumeroMonitoramento(const QString& numeroTac) const;

    // A new request for the property with the dialog's priority and observation.
    Resultado Solicita(const db::Value& propriedade, const QString& prioridade, const QString& observacao);
    // A click on a property's button queries (rather than requests) when the
    // list's newest request is still open or in analysis (0 or 1) and the
    // list has a row of that property.
    bool ModoConsulta(const db::Value& propriedade) const;
    // Queries the property's newest request; an answered one stores the
    // result and copies its number into the order.
    Resultado Consulta(const db::Value& propriedade);
    // Queries one request of the list (its key) with the order's CAR: state,
    // message and, once answered, its monitoring; the number then goes to the
    // main or the receiving number of the order as the row's property is.
    Resultado ConsultaSolicitacao(const db::Value& chave);

private:
    QString car(const db::Value& propriedade) const;
    db::Value ultimaLinha(const db::Value& propriedade, bool comSolicitacao) const;

    db::Connection& c_;
    db::Value idOrdem_, principal_, recebimento_;
    bool integracao_ = false, obrigaNumero_ = false;
    QString unidade_, prioridade_;
};

}  // namespace korva::purchase
