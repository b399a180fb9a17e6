#include "titles/PaginasEventos.h"

#include <memory>

#include "titles/PaginaAnexos.h"
#include "titles/PaginaOcorrencias.h"
#include "titles/ResumoTitulo.h"

namespace korva::payables {

void RegistraPaginasEventos() {
    RegistraPaginaTitulo(QStringLiteral("TabSheet5"), [] { return std::make_unique<PaginaOcorrencias>(); });
    RegistraPaginaTitulo(QStringLiteral("tbHistoricoCancelamentoBaixa"),
                         [] { return std::make_unique<PaginaCancelamentoBaixa>(); });
    RegistraPaginaTitulo(QStringLiteral("TabSheet3"), [] { return std::make_unique<PaginaHistoricoPagamento>(); });
    RegistraPaginaTitulo(QStringLiteral("tabAnexos"), [] { return std::make_unique<PaginaAnexos>(); });
}

}  // namespace korva::payables
