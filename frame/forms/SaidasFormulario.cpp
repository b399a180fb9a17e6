/*
 * Keeps one process-wide set of output functions; asking before the first installation throws, and
 * a later installation replaces the whole set.
 */
#include "forms/SaidasFormulario.h"

#include <stdexcept>

namespace korva::frame {

namespace {
SaidasFormulario g_saidas;
bool g_instaladas = false;
}  // namespace

void DefineSaidasFormulario(SaidasFormulario saidas) {
    g_saidas = std::move(saidas);
    g_instaladas = true;
}

const SaidasFormulario& Saidas() {
    if (!g_instaladas) throw std::logic_error("the output dialogs of the forms are not installed");
    return g_saidas;
}

}  // namespace korva::frame
