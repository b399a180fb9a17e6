/*
 * Describes the slip of bank 021 in a TbsDesenhoBoleto and passes it to MontarBoleto, once
 * complete, with the form.
 */
#include "bankslips/bsBoleto021.h"

#include "bankslips/bsDesenhoBoleto.h"

namespace korva::bankslips {

TBoleto021::TBoleto021() : TbsFormularioBoleto(QStringLiteral("TBoleto021")) {
    TbsDesenhoBoleto d;
    d.Variante = TbsVarianteBoleto::Banco021;
    d.ChaveASBACE = true;
    d.AlturaInstrucoes = 95;
    d.Logos = {QStringLiteral("Banestes")};
    MontarBoleto(*this, d);
}

}  // namespace korva::bankslips
