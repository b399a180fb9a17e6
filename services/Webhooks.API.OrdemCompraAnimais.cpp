/*
 * Builds the JSON document of one cattle purchase order from three queries and posts it through
 * TConexao. The order header, payment terms and items are read for the same order id, then nested
 * under "dados" beneath a common head. The resource check comes first, so a disabled resource
 * costs no query on the order and reports success. After that check, standard exceptions become
 * the returned text, which callers compare with "OK".
 */
#include "services/Webhooks.API.OrdemCompraAnimais.h"

#include "db/Dataset.h"
#include "frame/Excecoes.h"
#include "services/Webhooks.API.Conn.h"
#include "shared/RotinasBanco.h"

namespace korva::services {

namespace {

// TConexao finds the resource with a partial match on this name but the URL and credentials with a
// full one, so it must equal the registered API name apart from case.
const char* const kApi = "MorvelanWebhooks";
// Serves both as the registry key and as the "documento" value in the JSON head.
const char* const kRecurso = "OrdemCompraAnimais";

// The dataset gets `dono` as its QObject parent, which deletes it; callers must not free it. No
// connection is set here, as that waits until posting.
db::Dataset* consulta(QObject* dono, const char* nome, const char* sql) {
    auto* q = new db::Dataset(dono);
    q->setObjectName(QString::fromLatin1(nome));
    q->SQL().setText(sql);
    return q;
}

}  // namespace

TOrdemCompraAnimais::TOrdemCompraAnimais(db::Connection* conexao, QObject* parent)
    : QObject(parent), conexao_(conexao) {
    // The left joins keep an order that lacks an owner, destination or monitoring row, while the
    // inner join drops one whose company has no row in parametros, which then reads as not found.
    // Grouping with max() gives one monitoring row per order, so several monitorings do not
    // multiply the header.
    TDadosOrdemCompraAnimais =
        consulta(this, "TDadosOrdemCompraAnimais",
                 "select o.codigo_empresa,\n"
                 "       to_char(o.id_ordem_compra_gado) documento,\n"
                 "       e.cpf_cnpj cnpj,\n"
                 "       o.id_propriedade_rural,\n"
                 "       o.data_emissao,\n"
                 "       o.data_embarque,\n"
                 "       o.data_abate,\n"
                 "       o.tipo_abate,\n"
                 "       nvl(o.rastreado, 0) rastreado,\n"
                 "       d.id_destino_abate id_procedencia,\n"
                 "       o.peso_morto,\n"
                 "       o.pesar_balanca pesar_balancao,\n"
                 "       o.funrural_livre,\n"
                 "       nvl(m.id_monitoramento, 0) id_monitoramento\n"
                 "  from korva_pec.ordem_compra_gado o\n"
                 "  join korva_pec.parametros p on p.codigo_empresa = o.codigo_empresa\n"
                 "  left join korva_ven.entidade e on e.id_entidade = o.id_entidade_proprietario\n"
                 "  left join korva_pec.destino_abate d on d.id_destino_abate = o.id_destino_abate\n"
                 "  left join (select id_ordem_compra_gado, max(id_monitoramento) id_monitoramento\n"
                 "               from korva_pec.ordem_compra_monitoramento\n"
                 "              group by id_ordem_compra_gado) m on m.id_ordem_compra_gado = o.id_ordem_compra_gado\n"
                 " where o.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO");
    // Ordering by the row's id keeps the payment terms in the same sequence on every post.
    TFormaPagamentoOrdemCompraAnimais = consulta(this, "TFormaPagamentoOrdemCompraAnimais",
                                                 "select f.codigo_forma_pagamento,\n"
                                                 "       f.sequencial_especie_titulo codigo_especie_titulo,\n"
                                                 "       f.data data_pagamento,\n"
                                                 "       f.porcentagem\n"
                                                 "  from korva_pec.forma_pagamento_ordem_compra f\n"
                                                 " where f.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
                                                 " order by f.id_forma_pagamento_ordem_compra");
    // valor_arroba is the price of 15 kg; peso_medio is in kg.
    TItemOrdemCompraAnimal = consulta(this, "TItemOrdemCompraAnimal",
                                      "select i.id_raca,\n"
                                      "       e.codigo_material_recebimento codigo_produto,\n"
                                      "       i.quantidade,\n"
                                      "       i.peso_medio media_peso,\n"
                                      "       i.valor_arroba valor_unitario,\n"
                                      "       round(i.peso_medio * i.valor_arroba * i.quantidade / 15, 2) valor_total\n"
                                      "  from korva_pec.item_ordem_compra_gado i\n"
                                      "  join korva_pec.especie_gado e on e.id_especie_gado = i.id_especie_gado\n"
                                      " where i.id_ordem_compra_gado = :ID_ORDEM_COMPRA_GADO\n"
                                      " order by i.id_item_ordem_compra_gado");
}

QString TOrdemCompraAnimais::Post_OrdemCompraAnimais(const QString& AId_OrdemCompraAnimais, const QString& AOperacao,
                                                     const QString& AJsonRetorno) {
    // This and the registry check stand outside the try block, so a missing connection or a failed
    // look-up reaches the caller as an exception.
    TConexao conexao(conexao_);
    if (!conexao.RecursoHabilitado(kApi, kRecurso)) return QStringLiteral("OK");
    try {
        bool ok = false;
        const qlonglong id = AId_OrdemCompraAnimais.trimmed().toLongLong(&ok);
        for (db::Dataset* q : {TDadosOrdemCompraAnimais, TFormaPagamentoOrdemCompraAnimais, TItemOrdemCompraAnimal}) {
            // The datasets live as long as the object and may still be open from an earlier post,
            // so each is closed before its connection and parameter change.
            q->Close();
            // Uses the connection TConexao settled on, since conexao_ itself may be null.
            q->SetConnection(&conexao.Conexao());
            // An id that is not a number is queried as 0, which normally finds no order and leads
            // to the message below.
            q->ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(ok ? id : 0);
            q->Open();
        }
        // Money fields get two decimals and a thousands separator. The total comes from the item
        // query: 10 head of 450 kg at 300.00 per 15 kg give 450 * 300 * 10 / 15 = 90000.00.
        for (const char* campo : {"VALOR_UNITARIO", "VALOR_TOTAL"})
            TItemOrdemCompraAnimal->FieldByName(campo).SetDisplayFormat(QStringLiteral("###,##0.00"));
        // Thrown inside the try block, so the caller receives it as returned text. Nothing has
        // been sent or logged at this point.
        if (TDadosOrdemCompraAnimais->IsEmpty())
            throw frame::Erro("Ordem de Compra Animais não foi encontrada, Verifique.");

        // The head carries the real operation: "I" gives "insert", "D" gives "delete" and other
        // letters give "update".
        Json corpo = TConexao::RetornaHeadJson(kRecurso, TConexao::RetornaOperacao(AOperacao), AId_OrdemCompraAnimais);
        Json dados = RetornaObjetoJson(*TDadosOrdemCompraAnimais).value_or(Json::object());
        // When the converter yields no array, the member is left out of "dados" altogether; the
        // items follow the same rule.
        if (auto formas = RetornaArrayJson(*TFormaPagamentoOrdemCompraAnimais)) dados["forma_pagamento"] = *formas;
        if (auto itens = RetornaArrayJson(*TItemOrdemCompraAnimal)) dados["itens"] = *itens;
        corpo["dados"] = std::move(dados);

        const QString caminho = conexao.RetornaNomeServico(kApi, kRecurso);
        long status = 0;
        // The fixed "I" makes every call a POST, even when an approval is undone. The receiver
        // learns the operation from the head, and AOperacao goes along as the log kind. An HTTP
        // error comes back as the reply's text rather than an exception, so it also differs from
        // "OK".
        return conexao.RequestJson(kApi, QStringLiteral("I"), caminho, AId_OrdemCompraAnimais, corpo, status, AOperacao,
                                   AJsonRetorno);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

QString PostaOrdemCompraAnimais(qint64 idOrdemCompraGado, const QString& operacao) {
    // With no connection given, the default one is used. The object is local, so its datasets are
    // gone when the call returns.
    TOrdemCompraAnimais webhook;
    return webhook.Post_OrdemCompraAnimais(QString::number(idOrdemCompraGado), operacao, QStringLiteral("N"));
}

}  // namespace korva::services
