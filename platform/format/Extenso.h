#pragma once
// Amounts in Portuguese words with the currency words "real", "reais",
// "centavo", "centavos" ("mil e duzentos reais e cinquenta centavos").
#include <QString>

#include "core/Money.h"

namespace korva::format {

// The amount rounded to cents; negative amounts are written as their absolute value.
QString Extenso(korva::Money valor);

// Letters a to z in upper case; accented letters keep their case.
QString MaiusculasAZ(const QString& texto);

}  // namespace korva::format
