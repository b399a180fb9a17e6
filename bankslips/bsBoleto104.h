#pragma once
// The form of bank 104: its own captions, no CIP, the typeable line on the
// payer's receipt and the bank's service lines under it.
#include "bankslips/bsFormulario.h"

namespace korva::bankslips {

class TBoleto104 : public TbsFormularioBoleto {
public:
    TBoleto104();
};

}  // namespace korva::bankslips
