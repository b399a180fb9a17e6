#pragma once
// What the item checks read from the database for one order and company,
// and the lock of the negotiated prices once the order has items.
#include "db/Value.h"
#include "purchase/ItensOrdemCompra.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase {

// The connection must outlive the returned look-ups.
ConsultasItem ConsultasItemNaBase(korva::db::Connection& c, qint64 idOrdem, int codigoEmpresa);

// The warning when the order already has items; nullopt when the negotiated
// prices may still change.
// The include rule with the parameters of the order's company.
bool HabilitaBotaoIncluiNaBase(korva::db::Connection& c, const QString& situacao, const korva::db::Value& empresa);

std::optional<QString> BloqueioNegociacao(korva::db::Connection& c, qint64 idOrdem);

}  // namespace korva::purchase
