#pragma once
// Titles for the slip-form tests: one complete title per bank, with the
// values the expected texts below are worked out from.
#include "bankslips/bsCobranca.h"
#include "bankslips/tests/TesteApoio.h"

namespace korva::bankslips::teste {

// Due 31/12/2026, value 1.234,56, own number 12345678, document "1234/01",
// beneficiary a company, payer a person (CPF 123.456.789-01).
void PreencherTitulo(TbsTitulo& t, const QString& banco);

}  // namespace korva::bankslips::teste
