#pragma once
// The form of bank 021: the bank's logo in every part and its ASBACE key
// under the instructions.
#include "bankslips/bsFormulario.h"

namespace korva::bankslips {

class TBoleto021 : public TbsFormularioBoleto {
public:
    TBoleto021();
};

}  // namespace korva::bankslips
