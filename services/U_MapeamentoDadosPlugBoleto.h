#pragma once
// Field maps of the bank-slip registration API, built once at load and freed
// at unload (see UMapeamentoDadosParaJSON.h).
#include <memory>

#include "services/UDeDadosParaJSON.h"

namespace korva::services {

extern std::unique_ptr<TMapaDadosJSON> MapaBoletoTitulo;
extern std::unique_ptr<TMapaDadosJSON> MapaBoletoImpressao;
extern std::unique_ptr<TMapaDadosJSON> MapaBoletoCedente;
extern std::unique_ptr<TMapaDadosJSON> MapaBoletoConta;
extern std::unique_ptr<TMapaDadosJSON> MapaBoletoConvenio;

void ConstroiMapasBoleto();
void LiberaMapasBoleto();

}  // namespace korva::services
