/*
 * Binds the order's item checks to the database. One function returns look-ups that run their
 * query each time they are called, another reads two company parameters and hands them to the
 * include rule, and the last turns the presence of items into a warning. No answer is cached
 * between calls.
 */
#include "purchase/ConsultasItemOrdemCompra.h"

#include "db/Connection.h"

namespace korva::purchase {

namespace {
long long L(qint64 v) { return static_cast<long long>(v); }
}  // namespace

// The look-ups copy the order and company but hold the connection by reference. A set keeps
// answering for the order it was built with, so another order or company needs a new set.
ConsultasItem ConsultasItemNaBase(db::Connection& c, qint64 idOrdem, int codigoEmpresa) {
    ConsultasItem q;
    q.racaExiste = [&c](const QString& codigo) {
        return !c.queryValue("SELECT CODIGO_RACA FROM KORVA_PEC.RACA WHERE CODIGO_RACA =:raca",
                             {{"raca", codigo.toStdString()}})
                    .isNull();
    };
    q.especieExiste = [&c](int especie) {
        return !c.queryValue("SELECT 1 FROM KORVA_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :id", {{"id", L(especie)}})
                    .isNull();
    };
    // The item's own row is left out of the count, otherwise checking a stored item would report
    // its own species as repeated. With item 10 the only one of species 2, asking for item 10
    // counts 0 and asking for item 11 counts 1, a repeat.
    q.especieRepetida = [&c, idOrdem](int especie, qint64 idItem) {
        return c.queryValue(
                    "SELECT COUNT(*) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO "
                    " WHERE ID_ORDEM_COMPRA_GADO = :ordem AND ID_ESPECIE_GADO = :especie "
                    "   AND ID_ITEM_ORDEM_COMPRA_GADO <> :item",
                    {{"ordem", L(idOrdem)}, {"especie", L(especie)}, {"item", L(idItem)}})
                   .toInt() > 0;
    };
    q.temClassificacaoPesagem = [&c, codigoEmpresa](int especie) {
        return !c.queryValue(
                     " select 1 "
                     "   from korva_pec.classificacao_pesagem c "
                     "  where c.id_especie_gado = :id_especie_gado "
                     "    and c.codigo_empresa = :codigo_empresa ",
                     {{"id_especie_gado", L(especie)}, {"codigo_empresa", L(codigoEmpresa)}})
                    .isNull();
    };
    return q;
}

bool HabilitaBotaoIncluiNaBase(db::Connection& c, const QString& situacao, const db::Value& empresa) {
    // A null result, such as a parameter left empty for the company, reaches the rule as 0.
    const auto parametro = [&](const char* sql) {
        const db::Value v = c.queryValue(sql, {{"CODIGO_EMPRESA", empresa}});
        return v.isNull() ? 0 : static_cast<int>(v.toInt());
    };
    return HabilitaBotaoInclui(
        situacao,
        parametro("SELECT /*PRG# 3362*/ VALIDAR_COTA_OC FROM "
                  "KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        parametro("SELECT /*PRG# 3362*/ VALIDAR_ESPECIE_NEGOCIADA_OC FROM KORVA_PEC.PARAMETROS "
                  "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
}

std::optional<QString> BloqueioNegociacao(db::Connection& c, qint64 idOrdem) {
    const bool temItens = !c.queryValue(
                                "select 1 from korva_pec.item_ordem_compra_gado i "
                                "where i.id_ordem_compra_gado = :id_ordem_compra_gado",
                                {{"id_ordem_compra_gado", L(idOrdem)}})
                               .isNull();
    if (!temItens) return std::nullopt;
    return QString::fromUtf8("Atenção! Não é possível alterar a negociação existem itens lançados!");
}

}  // namespace korva::purchase
