/*
 * Reads three withdrawal flags for the connected user in one query and turns them into booleans.
 */
#include "forms/DireitosEscrita.h"

#include "db/Connection.h"
#include "shared/RotinasBanco.h"

namespace korva::frame {

DireitosEscrita LeDireitosEscrita() {
    korva::db::Cursor c = ConexaoDataBase().query(
        "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL");
    DireitosEscrita d;
    // Without a row the defaults stand and no right is withdrawn.
    if (!c.next()) return d;
    // Null is tested before the conversion, so a missing value counts as not withdrawn.
    auto retirado = [&](const char* coluna) {
        const korva::db::Value v = c.value(coluna);
        return !v.isNull() && v.toInt() == 1;
    };
    d.NO_Insert = retirado("NO_INSERT");
    d.NO_Update = retirado("NO_UPDATE");
    d.NO_Delete = retirado("NO_DELETE");
    return d;
}

}  // namespace korva::frame
