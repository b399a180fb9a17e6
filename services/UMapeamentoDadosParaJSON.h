#pragma once
// Field maps of the cattle traceability API, built once at load and freed at
// unload (CarregaMapeamentos / LiberaMapeamentos).
#include <memory>

#include "services/UDeDadosParaJSON.h"

namespace korva::services {

extern std::unique_ptr<TMapaDadosJSON> MapaRastreioEscala;
extern std::unique_ptr<TMapaDadosJSON> MapaRastreioNotaProdutor;
extern std::unique_ptr<TMapaDadosJSON> MapaRastreioCarcaca;
extern std::unique_ptr<TMapaDadosJSON> MapaRastreioPesagemLote;
extern std::unique_ptr<TMapaDadosJSON> MapaRastreioPesagem;
extern std::unique_ptr<TMapaDadosJSON> MapaRastreioCarcacaLote;
extern std::unique_ptr<TMapaDadosJSON> MapaRastreioFornecedor;
extern std::unique_ptr<TMapaDadosJSON> MapaRastreioLado;

void ConstroiMapasRastreio();
void LiberaMapasRastreio();

// Both sets of maps (these and the bank-slip ones): the load block builds
// them before the host calls in, the unload frees them.
void CarregaMapeamentos();
void LiberaMapeamentos();

}  // namespace korva::services
