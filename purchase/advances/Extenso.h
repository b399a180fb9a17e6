#pragma once
// The amount in words lives in the platform; the advances' names for it.
#include "format/Extenso.h"

namespace korva::purchase {

using korva::format::Extenso;
using korva::format::MaiusculasAZ;

}  // namespace korva::purchase
