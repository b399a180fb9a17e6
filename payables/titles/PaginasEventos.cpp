/*
 * Ties tab names to factories that build the matching page, skipping names already taken.
 */
#include "titles/PaginasEventos.h"

#include <memory>

#include "titles/CompensacaoTitulo.h"
#include "titles/ConversaoTitulo.h"
#include "titles/PaginaAnexos.h"
#include "titles/PaginaOcorrencias.h"
#include "titles/ResumoTitulo.h"

namespace korva::payables {

void RegistraPaginasEventos() {
    auto registra = [](const char* nome, FabricaPaginaTitulo f) {
        // The test is made for each name separately, so one page registered elsewhere does not
        // keep the others from being installed. Calling the function again finds the names taken
        // and changes nothing.
        if (!PaginaTituloRegistrada(QString::fromLatin1(nome)))
            RegistraPaginaTitulo(QString::fromLatin1(nome), std::move(f));
    };
    // A factory is stored, not a page, so nothing is built here and each call to it gives a page
    // with its own state.
    registra("TabSheet5", [] { return std::make_unique<PaginaOcorrencias>(); });
    registra("tbHistoricoCancelamentoBaixa", [] { return std::make_unique<PaginaCancelamentoBaixa>(); });
    registra("TabSheet3", [] { return std::make_unique<PaginaHistoricoPagamento>(); });
    registra("TabSheet6", [] { return std::make_unique<PaginaCompensacao>(); });
    registra("tabTitulosAdiantamento", [] { return std::make_unique<PaginaTitulosAdiantamento>(); });
    registra("tbs_Conversao", [] { return std::make_unique<PaginaConversao>(); });
    registra("tabAnexos", [] { return std::make_unique<PaginaAnexos>(); });
}

}  // namespace korva::payables
