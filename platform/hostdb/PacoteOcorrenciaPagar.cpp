/*
 * Grants or denies an occurrence type by comparing two counts: all its user rows, and those naming
 * the session user.
 */
#include "hostdb/PacoteOcorrenciaPagar.h"

#include <span>

#include "db/Connection.h"
#include "db/Routines.h"

namespace korva::hostdb {

namespace {

db::Value permissaoUsuario(db::CallContext& ctx, std::span<const db::Value> a) {
    // A null id must stop here: it would match no row, and a count of 0 below means open to
    // everyone.
    if (a[0].isNull()) return 0;
    const db::Value n = ctx.connection().queryValue(
        "SELECT COUNT(*) FROM KORVA_FIN.OCORRENCIA_PAGAR_USUARIO WHERE ID_OCORRENCIA_PAGAR = :ID", {{"ID", a[0]}});
    const db::Value proprio = ctx.connection().queryValue(
        "SELECT COUNT(*) FROM KORVA_FIN.OCORRENCIA_PAGAR_USUARIO WHERE ID_OCORRENCIA_PAGAR = :ID "
        "AND UPPER(USUARIO) = UPPER(USER)",
        {{"ID", a[0]}});
    return n.toInt() == 0 || proprio.toInt() > 0 ? 1 : 0;
}

}  // namespace

void registerOcorrenciaPagarPackage() {
    db::Routines::registerFunction("KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO", permissaoUsuario, 1, 1);
}

}  // namespace korva::hostdb
