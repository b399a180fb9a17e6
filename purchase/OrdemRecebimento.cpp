/*
 * Ties a purchase order to a receiving order and keeps the link panel in step with the database.
 * The caption in BotoesOrdemRecebimento doubles as the state that decides between linking and
 * unlinking, so AtivaBotoesOrdemRecebimento has to refresh it before VinculaOrdemRecebimento acts
 * on it; ClicaVincularOrdemRecebimento does both in that order. The remaining functions read the
 * setting, the provenance and the list of free receiving orders.
 */
#include "purchase/OrdemRecebimento.h"

#include "db/Connection.h"
#include "ui/UiService.h"

namespace korva::purchase {

namespace {
// Null, empty text and "0" all mean that no receiving order was given.
bool vazio(const db::Value& v) { return v.isNull() || v.toText().empty() || v.toText() == "0"; }
}  // namespace

bool UtilizaOrdemRecebimento(db::Connection& c) {
    // MAX gives one value even if the table has several rows, and Null when it has none, which
    // reads as not used.
    const db::Value v = c.queryValue("SELECT MAX(UTILIZA_ORDEM_RECEBIMENTO) FROM KORVA.CONFIG_KORVA");
    return !v.isNull() && v.toInt() == 1;
}

void AtivaBotoesOrdemRecebimento(db::Connection& c, BotoesOrdemRecebimento& b, const db::Value& idOrdem, bool avisar) {
    if (!b.visivel) return;
    b.habilitado = true;
    // The query yields a row just when the order exists without a link. An order that is not found
    // therefore gets the unlink caption, like a linked one.
    const bool semVinculo = !c.queryValue(
                                  " select 1 from korva_pec.ordem_compra_gado o where "
                                  "o.id_ordem_compra_gado = :id and o.id_ordem_recebimento is null",
                                  {{"id", idOrdem}})
                                 .isNull();
    b.legenda = semVinculo ? kVincularRecebimento : kDesfazerVinculo;
    // One released lot is enough to freeze the panel; the caption set above stays correct either
    // way.
    const bool liberada = c.queryValue(
                               "select count(*) from korva_pec.lote_abate l where l.id_ordem_compra_gado = "
                               ":id and l.data_liberacao_fat is not null",
                               {{"id", idOrdem}})
                              .toInt() > 0;
    if (liberada) {
        b.habilitado = false;
        if (avisar) ui::warning(QStringLiteral("Operação não permitida! Ordem de Compra Liberada para Faturamento!"));
    }
}

bool VinculaOrdemRecebimento(db::Connection& c, BotoesOrdemRecebimento& b, const db::Value& idOrdem,
                             const db::Value& idOrdemRecebimento) {
    if (!b.visivel) return false;
    // The caption, not a fresh look at the database, selects the branch, and unlinking ignores
    // idOrdemRecebimento.
    if (b.legenda == kDesfazerVinculo) {
        try {
            c.execute(
                "BEGIN\nKORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESVINCULAR_ORDEM_RECEBIMENTO(:p_id_ordem_compra_gado);"
                "\nEND;",
                {{"p_id_ordem_compra_gado", idOrdem}});
        } catch (...) {
            b.legenda = kDesfazerVinculo;
            throw;
        }
        b.legenda = kVincularRecebimento;
        return true;
    }
    if (vazio(idOrdemRecebimento)) {
        ui::warning(QStringLiteral("Informe a Ordem de Recebimento!"));
        return false;
    }
    try {
        c.execute(
            "BEGIN\nKORVA_PEC.PKG_ORDEM_COMPRA_GADO.VINCULAR_ORDEM_RECEBIMENTO(:p_id_ordem_compra_gado, "
            ":p_id_ordem_recebimento);\nEND;",
            {{"p_id_ordem_compra_gado", idOrdem}, {"p_id_ordem_recebimento", idOrdemRecebimento}});
    } catch (...) {
        b.legenda = kVincularRecebimento;
        throw;
    }
    // Flipped only after the procedure succeeded, so the next call does the opposite.
    b.legenda = kDesfazerVinculo;
    return true;
}

bool ClicaVincularOrdemRecebimento(db::Connection& c, BotoesOrdemRecebimento& b, const db::Value& idOrdem,
                                   const db::Value& idOrdemRecebimento) {
    AtivaBotoesOrdemRecebimento(c, b, idOrdem, true);
    // A released order stops here with its warning already shown, before any procedure runs.
    if (!b.habilitado) return false;
    return VinculaOrdemRecebimento(c, b, idOrdem, idOrdemRecebimento);
}

db::Value ProcedenciaOrdemRecebimento(db::Connection& c, const db::Value& idOrdemRecebimento) {
    if (vazio(idOrdemRecebimento)) return {};
    return c.queryValue("select procedencia from korva_pec.ordem_compra_gado where id_ordem_compra_gado = :id",
                        {{"id", idOrdemRecebimento}});
}

const char* SqlPesquisaOrdemRecebimento() {
    // Type 'C' shows the name of the owner entity, other types the typed provenance. The left join
    // keeps orders without an owner, and NOT EXISTS drops those already linked.
    return "select o.id_ordem_compra_gado \"Código\",\n"
           "       decode(o.tipo_procedencia, 'C', e.nome, o.procedencia) \"Procedência\"\n"
           "  from korva_pec.ordem_compra_gado o\n"
           "  left join korva_ven.entidade e on e.id_entidade = o.id_entidade_proprietario\n"
           " where o.tipo_registro = 'R'\n"
           "   and not exists (select 1 from korva_pec.ordem_compra_gado c\n"
           "                    where c.id_ordem_recebimento = o.id_ordem_compra_gado)";
}

}  // namespace korva::purchase
