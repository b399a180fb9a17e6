/*
 * Reads how an adviser's commission is set up and which rate a cattle species earns under it. The
 * commission type id found by the first lookup is the key the second one needs. The two treat
 * absence differently: an adviser who is not found gives the struct as constructed, while a
 * species without a rate raises an error.
 */
#include "purchase/ComissaoOrdemCompra.h"

#include "db/Connection.h"
#include "frame/Excecoes.h"

namespace korva::purchase {

ComissaoEspecieDados ComissaoEspecie(db::Connection& c, const QString& codigoAssessor) {
    ComissaoEspecieDados d;
    bool numero = false;
    const qint64 codigo = codigoAssessor.trimmed().toLongLong(&numero);
    // An empty code, or one such as "12A", does not convert, so the query is skipped and the
    // untouched struct goes back.
    if (!numero) return d;
    auto q = c.query(
        " select case when  t.metodo_calculo = 'P' and t.tipo_valor_percentual = 'E' then 1 else 0 end "
        "utiliza_aliquota_especie, "
        "        t.alterar_aliquota_negociacao, t.id_tipo_comissao "
        "   from korva_pec.tipo_comissao t, korva_pec.assessor_pecuario a, korva_ven.entidade e "
        "  where t.id_tipo_comissao = a.id_tipo_comissao "
        "    and a.id_entidade = e.id_entidade "
        "    and e.codigo_entidade = :codigo_entidade",
        {{"codigo_entidade", static_cast<long long>(codigo)}});
    if (q.next()) {
        d.utiliza = static_cast<int>(q.value("UTILIZA_ALIQUOTA_ESPECIE").toInt());
        const auto alterar = q.value("ALTERAR_ALIQUOTA_NEGOCIACAO");
        d.permiteAlterarAliquota = alterar.isNull() ? 0 : static_cast<int>(alterar.toInt());
        d.idEspecieComissao = static_cast<int>(q.value("ID_TIPO_COMISSAO").toInt());
    }
    return d;
}

Money aliquotaComissaoEspecie(db::Connection& c, int idTipoComissao, int idEspecieGado) {
    auto q = c.query(
        "select aliquota_comissao from korva_pec.tipo_comissao_especie "
        " where id_tipo_comissao = :id_tipo_comissao and id_especie_gado = :id_especie_gado",
        {{"id_tipo_comissao", static_cast<long long>(idTipoComissao)},
         {"id_especie_gado", static_cast<long long>(idEspecieGado)}});
    // A missing row must not read as 0, because 0 could also be a registered rate.
    if (!q.next()) throw frame::Erro(MensagemAliquotaNaoCadastrada(idTipoComissao));
    return q.value(0).toMoney();
}

}  // namespace korva::purchase
