#pragma once
// The occurrence-type right of titles payable.
namespace korva::hostdb {

// Registers KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(id): 1 when the
// session user may use the type (a type without rows in
// KORVA_FIN.OCORRENCIA_PAGAR_USUARIO is open to everyone), else 0.
void registerOcorrenciaPagarPackage();

}  // namespace korva::hostdb
