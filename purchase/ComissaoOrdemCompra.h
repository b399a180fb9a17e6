#pragma once
// The adviser's commission settings and the commission rate of a species.
#include <QString>

#include "core/Money.h"
#include "purchase/ItensOrdemCompra.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase {

// All zero for an empty code or an adviser without a commission type.
ComissaoEspecieDados ComissaoEspecie(korva::db::Connection& c, const QString& codigoAssessor);
// Throws frame::Erro naming the type when the species has no rate.
Money aliquotaComissaoEspecie(korva::db::Connection& c, int idTipoComissao, int idEspecieGado);

}  // namespace korva::purchase
