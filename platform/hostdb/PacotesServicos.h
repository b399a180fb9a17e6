#pragma once
// Stored routines the outside-service clients call: the integration log's
// package and the CPF formatting function.
namespace korva::hostdb {

void registerServicesPackages();

}  // namespace korva::hostdb
