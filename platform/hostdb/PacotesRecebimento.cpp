/*
 * Links a cattle purchase order to its receiving order, removes that link, and reports the order's
 * monitoring state as a display text. The handlers keep no state of their own: each works through
 * the call's connection on the order tables. They become reachable by their package names only
 * once the registration function at the end has run.
 */
#include "hostdb/PacotesRecebimento.h"

#include <span>

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Routines.h"

namespace korva::hostdb {

namespace {

using db::CallContext;
using db::DbError;
using db::Value;
using Args = std::span<const Value>;

// Links the order to a receiving order no other order holds.
Value vincular(CallContext& ctx, Args a) {
    db::Connection& c = ctx.connection();
    // A null receiving order equals no row, so it is refused here too.
    if (c.queryValue("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :R AND "
                     "TIPO_REGISTRO = 'R'",
                     {{"R", a[1]}})
            .toInt() == 0)
        throw DbError(20001, "Ordem de Recebimento " + a[1].toText() + " não encontrada!");
    // MIN yields Null when no other order holds it. Excluding the order itself lets the same link
    // be repeated: if order 7 already holds 90, linking 7 to 90 again passes.
    const Value outra = c.queryValue(
        "SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_RECEBIMENTO = :R AND "
        "ID_ORDEM_COMPRA_GADO <> :ID",
        {{"R", a[1]}, {"ID", a[0]}});
    if (!outra.isNull())
        throw DbError(20002, "Ordem de Recebimento já vinculada à Ordem de Compra " + outra.toText() + "!");
    c.execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_ORDEM_RECEBIMENTO = :R WHERE ID_ORDEM_COMPRA_GADO = :ID",
              {{"R", a[1]}, {"ID", a[0]}});
    return {};
}

Value desvincular(CallContext& ctx, Args a) {
    ctx.connection().execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_ORDEM_RECEBIMENTO = NULL WHERE ID_ORDEM_COMPRA_GADO = :ID",
        {{"ID", a[0]}});
    return {};
}

// The newest request the platform accepted for the order's main property:
// its answer, "Em Análise" while it waits, nothing when none was accepted.
Value statusMonitoramento(CallContext& ctx, Args a) {
    // Newest first, so only the first row is read; requests for a property the order no longer
    // names drop out.
    db::Cursor q = ctx.connection().query(
        "SELECT M.ID_MONITORAMENTO, M.SITUACAO_MONITORAMENTO FROM KORVA_PEC.ORDEM_COMPRA_MONITORAMENTO M, "
        "KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = :ID AND M.ID_ORDEM_COMPRA_GADO = "
        "O.ID_ORDEM_COMPRA_GADO AND M.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL AND M.ID_SOLICITACAO IS NOT "
        "NULL ORDER BY M.ID_ORDEM_COMPRA_MONITORAMENTO DESC",
        {{"ID", a[0]}});
    if (!q.next()) return {};
    // Tested before the status, so a row without a monitoring id reads as waiting whatever its
    // status holds.
    if (q.value(0).isNull()) return "Em Análise";
    // A Null status becomes 0 and ends in the default text.
    switch (q.value(1).isNull() ? 0 : q.value(1).toInt()) {
        case 1:
            return "Liberado";
        case 2:
            return "Alerta";
        case 3:
            return "Bloqueado";
        default:
            return "Em Aberto";
    }
}

}  // namespace

void registerReceivingPackages() {
    // Equal minimum and maximum counts fix the arguments, which the handlers index without
    // checking.
    db::Routines::registerProcedure("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.VINCULAR_ORDEM_RECEBIMENTO", vincular, 2, 2);
    db::Routines::registerProcedure("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESVINCULAR_ORDEM_RECEBIMENTO", desvincular, 1, 1);
    db::Routines::registerFunction("KORVA_PEC.PKG_ORDEM_COMPRA_MONITORAMENTO.STATUS_MONITORAMENTO", statusMonitoramento,
                                   1, 1);
}

}  // namespace korva::hostdb
