#include "hostdb/PacoteRomaneio.h"

#include <span>
#include <string>

#include "db/Connection.h"
#include "db/Routines.h"

namespace korva::hostdb {

namespace {

using db::Value;
using Args = std::span<const Value>;

// GTA_LOTE_ABATE(order, lot, mode): the numbers of the transit permits of
// the receipts behind the lot's pens (of the order's receipts when no lot is
// given), in number order, joined by ", "; Null without any. The stand-in
// knows one mode, the list of numbers, whatever the third argument says.
Value gtaLoteAbate(db::CallContext& ctx, Args a) {
    const bool porLote = !a[1].isNull() && a[1].toInt() != 0;
    if (!porLote && a[0].isNull()) return {};
    auto cur = ctx.connection().query(
        porLote ? "SELECT DISTINCT G.NUMERO_GTA FROM KORVA_PEC.GTA G WHERE G.NUMERO_GTA IS NOT NULL AND "
                  "G.ID_RECEBIMENTO_GADO IN (SELECT I.ID_RECEBIMENTO_GADO FROM KORVA_PEC.LOTE_ABATE_CURRAL LC JOIN "
                  "KORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO "
                  "WHERE LC.ID_LOTE_ABATE = :K) ORDER BY G.NUMERO_GTA"
                : "SELECT DISTINCT G.NUMERO_GTA FROM KORVA_PEC.GTA G JOIN KORVA_PEC.RECEBIMENTO_GADO R ON "
                  "R.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO WHERE R.ID_ORDEM_COMPRA_GADO = :K AND "
                  "G.NUMERO_GTA IS NOT NULL ORDER BY G.NUMERO_GTA",
        {{"K", porLote ? a[1] : a[0]}});
    std::string r;
    while (cur.next()) r += (r.empty() ? "" : ", ") + cur.value(0).toText();
    return r.empty() ? Value() : Value(r);
}

// ALIQUTA_FUNRURAL_PECUARISTA(order): the funrural rate (percent) recorded
// on the order, 0 without one. The host also weighs the rancher's regime;
// the stand-in takes the order's rate as it stands.
Value aliquotaFunruralPecuarista(db::CallContext& ctx, Args a) {
    if (a[0].isNull()) return Value(0);
    const Value v = ctx.connection().queryValue(
        "SELECT NVL(ALIQUOTA_FUNRURAL, 0) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"O", a[0]}});
    return v.isNull() ? Value(0) : v;
}

// VALOR_FUNDESA_CABECA(order, species): the Fundesa value per head of the
// order's company (KORVA_PEC.PARAMETROS), 0 without one; the stand-in has
// one value for every species.
Value valorFundesaCabeca(db::CallContext& ctx, Args a) {
    if (a[0].isNull()) return Value(0);
    const Value v = ctx.connection().queryValue(
        "SELECT NVL(P.VALOR_FUNDESA_CABECA, 0) FROM KORVA_PEC.ORDEM_COMPRA_GADO O JOIN KORVA_PEC.PARAMETROS P ON "
        "P.CODIGO_EMPRESA = O.CODIGO_EMPRESA WHERE O.ID_ORDEM_COMPRA_GADO = :O",
        {{"O", a[0]}});
    return v.isNull() ? Value(0) : v;
}

}  // namespace

void registerRomaneioPackage() {
    db::Routines::registerFunction("KORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE", gtaLoteAbate, 3, 3);
    db::Routines::registerFunction("KORVA_PEC.PKG_PARAMETROS.ALIQUTA_FUNRURAL_PECUARISTA", aliquotaFunruralPecuarista,
                                   1, 1);
    db::Routines::registerFunction("KORVA_PEC.PKG_PARAMETROS.VALOR_FUNDESA_CABECA", valorFundesaCabeca, 2, 2);
}

}  // namespace korva::hostdb
