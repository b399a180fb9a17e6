#pragma once
// The form of unregistered titles (bank 399): the older captions ("Cedente",
// "Sacado"), an instalment box, no CIP and no beneficiary address line.
#include "bankslips/bsFormulario.h"

namespace korva::bankslips {

class TBoletoSemRegistro : public TbsFormularioBoleto {
public:
    TBoletoSemRegistro();
};

}  // namespace korva::bankslips
