#pragma once
// The way into the settlement statement: a plain function for whoever prints
// a settlement (the lot tab, the settlement windows), and the hook that
// routes purchase/Ganchos.h's ImpressaoAcerto to it.
#include <vector>

#include "purchase/Ganchos.h"

namespace korva::purchase::acerto {

// The lots the statement lists: without one statement for all, the current
// lot's settlement lots; with it, those of every chosen lot (of every lot of
// the order when at most one is chosen).
std::vector<double> LotesParaImprimir(const PedidoImpressaoAcerto& pedido);

// Lists the lots under key 1 of KORVA.CLAUSULA_IN and shows the statement
// window for the order, modally.
void ImprimeAcerto(const PedidoImpressaoAcerto& pedido);

// Installs the hook (the module's load calls it).
void InicializaImpressaoAcerto();

}  // namespace korva::purchase::acerto
