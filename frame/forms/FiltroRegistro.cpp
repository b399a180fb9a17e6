/*
 * Keeps one factory per filter dialog in a function-local static, empty until installed and built
 * on first use, so initialisation order does not matter; getters return references that show later
 * installs.
 */
#include "forms/FiltroRegistro.h"

namespace korva::frame {

namespace {
FabricaFiltroCriterios& criterios() {
    static FabricaFiltroCriterios f;
    return f;
}
FabricaFiltroExpressao& expressao() {
    static FabricaFiltroExpressao f;
    return f;
}
}  // namespace

void DefineFabricaFiltroCriterios(FabricaFiltroCriterios f) { criterios() = std::move(f); }
void DefineFabricaFiltroExpressao(FabricaFiltroExpressao f) { expressao() = std::move(f); }
const FabricaFiltroCriterios& FabricaFiltroCriteriosAtual() { return criterios(); }
const FabricaFiltroExpressao& FabricaFiltroExpressaoAtual() { return expressao(); }

}  // namespace korva::frame
