/*
 * Computes an order's contract base value. With base 200, funrural 1.5 and adjustment 2, type "V"
 * gives 200 + 3 + 2 = 205, another type 200 + 3 + 4 = 207.
 */
#include "purchase/BaseContrato.h"

namespace korva::purchase {

korva::Money ValorBaseContrato(std::optional<korva::Money> valorBaseMacho, korva::Money acrescimoFunrural,
                               korva::Money ajuste, const QString& tipoAjuste) {
    if (!valorBaseMacho) return {};
    const korva::Money cem = korva::Money::fromUnits(100);
    const korva::Money base = *valorBaseMacho;
    const korva::Money funrural = base.mul(acrescimoFunrural).div(cem);
    const korva::Money prazo = tipoAjuste == QLatin1String("V") ? ajuste : base.mul(ajuste).div(cem);
    return base + funrural + prazo;
}

}  // namespace korva::purchase
