#pragma once
// Stored routines the outside-service clients call: the integration log's
// package, the CPF formatting function and the digits of a text.
namespace korva::hostdb {

void registerServicesPackages();

}  // namespace korva::hostdb
