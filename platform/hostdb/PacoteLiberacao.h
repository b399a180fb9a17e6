#pragma once
// Stored routines of the release area: the company's business-day count.
namespace korva::hostdb {

// Registers KORVA.DIAS_UTEIS(empresa, de, ate): the business days between two
// dates, both included. A company with rows in KORVA.CALENDARIO_DIA_UTIL
// counts the days its calendar marks (a day missing from it does not count);
// one without any row counts Monday to Friday.
void registerLiberacaoPackages();

}  // namespace korva::hostdb
