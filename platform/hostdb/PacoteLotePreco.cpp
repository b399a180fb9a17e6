#include "hostdb/PacoteLotePreco.h"

#include <span>

#include "db/Connection.h"
#include "db/Routines.h"

namespace korva::hostdb {

namespace {

using db::CallContext;
using db::Value;
using Args = std::span<const Value>;

// "@" (price per arroba of 15 kg) for the stored "A", else the stored unit.
Value unidadeCompra(CallContext& ctx, Args a) {
    return ctx.connection().queryValue(
        "SELECT DECODE(UNIDADE_COMPRA, 'A', '@', UNIDADE_COMPRA) FROM KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE "
        "CODIGO_EMPRESA = :E",
        {{"E", a[0]}});
}

Value cifraMoeda(CallContext& ctx, Args a) {
    return ctx.connection().queryValue("SELECT CIFRA FROM KORVA_FIN.INDICE WHERE CODIGO_INDICE = :I", {{"I", a[0]}});
}

// The stand-in keeps one value discount per class, whatever the index.
Value valorDescontoPorIndice(CallContext& ctx, Args a) {
    return ctx.connection().queryValue(
        "SELECT NVL(VALOR_DESCONTO, 0) FROM KORVA_PEC.CLASSIFICACAO_PESAGEM WHERE ID_CLASSIFICACAO_PESAGEM = :C",
        {{"C", a[0]}});
}

}  // namespace

void registerLotePrecoPackages() {
    db::Routines::registerFunction("KORVA_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA", unidadeCompra, 1, 1);
    db::Routines::registerFunction("KORVA_FIN.PKG_INDICE.CIFRA_MOEDA", cifraMoeda, 1, 1);
    db::Routines::registerFunction("KORVA_PEC.PKG_CLASSIFICACAO_PESAGEM.VALOR_DESCONTO_POR_INDICE",
                                   valorDescontoPorIndice, 2, 2);
}

}  // namespace korva::hostdb
