/*
 * Wraps an item change so that its audit row follows it. An exception thrown by the writer
 * therefore reaches the caller after the change has already run.
 */
#include "purchase/AuditoriaItens.h"

#include "shared/RotinasBanco.h"

namespace korva::purchase {

bool ExecutaComAuditoria(AcaoItem acao, const QString& observacao, const std::function<bool()>& executa,
                         const GravaAuditoria& grava) {
    if (!executa()) return false;
    const QString nome = acao == AcaoItem::Exclui ? QStringLiteral("delete") : QStringLiteral("update");
    const QString form = QStringLiteral("F_OrdemCompraItens");
    if (grava)
        grava(observacao, nome, form);
    else
        frame::GravaLogAuditoria(observacao, nome, form);
    return true;
}

}  // namespace korva::purchase
