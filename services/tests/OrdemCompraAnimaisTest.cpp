/*
 * Checks the webhook that posts a cattle purchase order as JSON, using a seeded database and a
 * fake server whose replies are queued in order. PostaOrdemCompraAnimais takes the order id and an
 * operation letter, reads the order with its payment terms and items, sends the body and returns
 * "OK" or a message. The resource has to be registered before a call, otherwise nothing is sent.
 * The expected bodies are exact texts, so the seeded rows and the constants must be changed
 * together.
 */
#include <gtest/gtest.h>

#include "services/Webhooks.API.OrdemCompraAnimais.h"
#include "services/tests/ServicosTeste.h"

using namespace korva::services;
using namespace korva::services::teste;
using korva::db::DateTime;
using korva::db::Value;

namespace {

// Seeds order 77 with two payment terms and two items. Some columns are left null on purpose, to
// show what the body holds for them: data_abate stays null, while rastreado and the second item's
// id_raca become 0.
class Webhook : public ServicosTeste {
protected:
    void SetUp() override {
        ServicosTeste::SetUp();
        sql("insert into korva_pec.parametros (codigo_empresa) values (3)");
        sql("insert into korva_ven.entidade (id_entidade, codigo_entidade, nome, tipo_entidade, cpf_cnpj) "
            "values (50, 50, 'Fazenda Boa Vista', 'J', '12.345.678/0001-90')");
        sql("insert into korva_pec.destino_abate (id_destino_abate, sigla) values (4, 'MI')");
        sql("insert into korva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_propriedade_rural, "
            "id_entidade_proprietario, data_emissao, data_embarque, data_abate, tipo_abate, rastreado, "
            "id_destino_abate, peso_morto, pesar_balanca, funrural_livre) values (77, 3, 9, 50, :emissao, :embarque, "
            "null, 'P', null, 4, 1, 0, 1)",
            {{"emissao", DateTime::fromParts(2026, 12, 1, 9, 30, 0)}, {"embarque", DateTime::fromParts(2026, 12, 5)}});
        sql("insert into korva_pec.forma_pagamento_ordem_compra (id_forma_pagamento_ordem_compra, "
            "id_ordem_compra_gado, codigo_forma_pagamento, sequencial_especie_titulo, data, porcentagem) "
            "values (1, 77, 10, 20, :d, 60)",
            {{"d", DateTime::fromParts(2026, 12, 20)}});
        sql("insert into korva_pec.forma_pagamento_ordem_compra (id_forma_pagamento_ordem_compra, "
            "id_ordem_compra_gado, codigo_forma_pagamento, sequencial_especie_titulo, data, porcentagem) "
            "values (2, 77, 11, 21, :d, 40)",
            {{"d", DateTime::fromParts(2027, 1, 20)}});
        sql("insert into korva_pec.especie_gado (id_especie_gado, descricao, codigo_material_recebimento) "
            "values (1, 'Boi', 9001)");
        sql("insert into korva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, "
            "id_especie_gado, quantidade, peso_medio, valor_arroba, id_raca) values (1, 77, 1, 10, 540.5, 310.25, 2)");
        sql("insert into korva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, "
            "id_especie_gado, quantidade, peso_medio, valor_arroba, id_raca) values (2, 77, 1, 3, 480, 300, null)");
    }
};

// The text opens the dados object and leaves it open, so that the lists can be joined to it with
// commas; the test adds the closing braces. Without a monitoring row for the order,
// id_monitoramento is 0.
const std::string kDados =
    R"({"codigo_empresa":3,"documento":"77","cnpj":"12.345.678/0001-90","id_propriedade_rural":9,)"
    R"("data_emissao":"2026-12-01 09:30:00","data_embarque":"2026-12-05 00:00:00","data_abate":null,)"
    R"("tipo_abate":"P","rastreado":0,"id_procedencia":4,"peso_morto":1,"pesar_balancao":0,"funrural_livre":1,)"
    R"("id_monitoramento":0)";
const std::string kFormas = R"("forma_pagamento":[{"codigo_forma_pagamento":10,"codigo_especie_titulo":20,)"
                            R"("data_pagamento":"2026-12-20 00:00:00","porcentagem":60},{"codigo_forma_pagamento":11,)"
                            R"("codigo_especie_titulo":21,"data_pagamento":"2027-01-20 00:00:00","porcentagem":40}])";
// valor_total is quantity times average weight, divided by 15 to get arrobas, times the price of
// one arroba. The first item gives 10 * 540.5 / 15 * 310.25 = 111793.42 after rounding to cents,
// the second 3 * 480 / 15 * 300 = 28800.
const std::string kItens =
    R"("itens":[{"id_raca":2,"codigo_produto":9001,"quantidade":10,"media_peso":540.5,"valor_unitario":310.25,)"
    R"("valor_total":111793.42},{"id_raca":0,"codigo_produto":9001,"quantidade":3,"media_peso":480,)"
    R"("valor_unitario":300,"valor_total":28800}])";

TEST_F(Webhook, ApprovalPostsTheOrderWithItsTermsAndItemsAndUndoingPostsDelete) {
    ServidorFalso servidor;
    // The base URL ends in a slash and the resource path has none in front, and the two must join
    // with exactly one slash between them.
    registra("MorvelanWebhooks", servidor.url() + "/", "OrdemCompraAnimais", "api/ordem-compra");
    servidor.responde({200, R"({"status":"OK","message":"recebida"})"});
    // This refusal carries its text in mensagem, whereas the reply before it uses message. The
    // text has to come back as the result of the second call.
    servidor.responde({200, R"({"status":"ERRO","mensagem":"Ordem já cancelada"})"});
    EXPECT_EQ(PostaOrdemCompraAnimais(77, "I"), "OK");
    EXPECT_EQ(PostaOrdemCompraAnimais(77, "D"), "Ordem já cancelada");

    const auto recebidas = servidor.recebidas();
    ASSERT_EQ(recebidas.size(), 2u);
    EXPECT_EQ(recebidas[0].corpo, R"({"documento":"OrdemCompraAnimais","operacao":"insert","id_integracao":77,)"
                                  R"("dados":)" +
                                      kDados + "," + kFormas + "," + kItens + "}}");
    EXPECT_EQ(recebidas[1].metodo, "POST");  // undoing is still a POST
    EXPECT_NE(recebidas[1].corpo.find(R"("operacao":"delete")"), std::string::npos);
    for (const auto& r : recebidas) EXPECT_EQ(r.caminho, "/api/ordem-compra");

    QStringList identificadores;
    for (auto c = db->query("select identificador from korva_mat.integracao_log order by id_integracao_log"); c.next();)
        identificadores << c.value(0).toQString();
    // Two calls leave three rows: the accepted insertion has one, and the refused deletion has
    // two.
    EXPECT_EQ(identificadores.join(',').toStdString(), "INCLUSÃO,EXCLUSÃO,EXCLUSÃO");
    EXPECT_EQ(um("select chave from korva_mat.integracao_log where id_integracao_log = 1"), Value("77"));
}

TEST_F(Webhook, OptionalPartsAndUnconfiguredResource) {
    ServidorFalso servidor;
    EXPECT_EQ(PostaOrdemCompraAnimais(77, "I"), "OK");  // no registry row: nothing read, sent or logged
    EXPECT_TRUE(servidor.recebidas().empty());
    EXPECT_EQ(um("select count(*) from korva_mat.integracao_log"), Value(0));

    registra("MorvelanWebhooks", servidor.url(), "OrdemCompraAnimais", "api/oc");
    // Without terms and items the two lists are left out of the body altogether, not sent as empty
    // arrays.
    sql("delete from korva_pec.forma_pagamento_ordem_compra");
    sql("delete from korva_pec.item_ordem_compra_gado");
    sql("insert into korva_pec.ordem_compra_monitoramento (id_ordem_compra_monitoramento, id_ordem_compra_gado, "
        "id_monitoramento) values (1, 77, 555)");
    servidor.responde({200, R"({"status":"OK","message":""})"});
    EXPECT_EQ(PostaOrdemCompraAnimais(77, "I"), "OK");
    const std::string corpo = servidor.recebidas().at(0).corpo;
    EXPECT_EQ(corpo.find("forma_pagamento"), std::string::npos);
    EXPECT_EQ(corpo.find("itens"), std::string::npos);
    // The closing brace directly after 555 shows that id_monitoramento is the last member of dados
    // and that neither list follows it.
    EXPECT_NE(corpo.find(R"("id_monitoramento":555})"), std::string::npos) << corpo;

    EXPECT_EQ(PostaOrdemCompraAnimais(78, "I"), "Ordem de Compra Animais não foi encontrada, Verifique.");
    TOrdemCompraAnimais webhook;
    // The method takes the id as text. One that is not a number ends in the same message as an
    // order that does not exist, not in a conversion error.
    EXPECT_EQ(webhook.Post_OrdemCompraAnimais("abc", "I", "N"),
              "Ordem de Compra Animais não foi encontrada, Verifique.");
    // Still the single request from before: both failed lookups ended before anything was sent.
    EXPECT_EQ(servidor.recebidas().size(), 1u);
}

}  // namespace
