#pragma once
// The audit row of an item change or delete, written only once the change
// has gone through.
#include <QString>
#include <functional>

namespace korva::purchase {

enum class AcaoItem { Altera, Exclui };

using GravaAuditoria = std::function<void(const QString& observacao, const QString& acao, const QString& form)>;

// Runs the change or delete (false: refused or the user answered No); on
// success writes the audit row, "update" for a change and "delete" for a
// delete, with the form "F_OrdemCompraItens". An exception passes through
// without a row. The default writer is the database's audit log.
bool ExecutaComAuditoria(AcaoItem acao, const QString& observacao, const std::function<bool()>& executa,
                         const GravaAuditoria& grava = {});

}  // namespace korva::purchase
