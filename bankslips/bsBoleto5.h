#pragma once
// The general slip form: every bank except the ones with a form of their own.
#include "bankslips/bsFormulario.h"

namespace korva::bankslips {

class TBoleto : public TbsFormularioBoleto {
public:
    TBoleto();
};

}  // namespace korva::bankslips
