#include "hostdb/DemoItensOrdem.h"

#include <string>
#include <utility>
#include <vector>

#include "db/Connection.h"

namespace korva::hostdb {

void fillItemTaxDemo(db::Connection& c) {
    c.execute(
        "INSERT INTO KORVA_MAT.ESTADO (UF, DESCRICAO, ALIQUOTA_ICMS_GADO) VALUES ('MS', 'Mato Grosso do Sul', 12)");
    c.execute("INSERT INTO KORVA_MAT.ESTADO (UF, DESCRICAO, ALIQUOTA_ICMS_GADO) VALUES ('PA', 'Pará', 7)");
    // MS: bulls not reduced (discount 0), cows and heifers at 41,67%; PA has no row for heifers.
    const char* pautas[] = {
        "(1, 'MS', 4200, 0)", "(2, 'MS', 3300, 41.67)", "(3, 'MS', 2900, 41.67)", "(4, 'MS', 4800, 0)",
        "(1, 'PA', 3800, 0)", "(2, 'PA', 3000, 0)",     "(4, 'PA', 4300, 0)",
    };
    for (const char* p : pautas)
        c.execute(std::string("INSERT INTO KORVA_PEC.PAUTA_COMPRA_GADO (ID_ESPECIE_GADO, UF, VALOR, DESCONTO_ICMS) "
                              "VALUES ") +
                  p);
    c.execute("UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET ALIQUOTA_FUNRURAL = 1.5");
    c.execute("INSERT INTO KORVA_PEC.RACA (ID_RACA, CODIGO_RACA, DESCRICAO) VALUES (1, 'NEL', 'Nelore')");
    c.execute("INSERT INTO KORVA_PEC.RACA (ID_RACA, CODIGO_RACA, DESCRICAO) VALUES (2, 'ANG', 'Angus')");
    c.execute("INSERT INTO KORVA_PEC.RACA (ID_RACA, CODIGO_RACA, DESCRICAO) VALUES (3, 'CRU', 'Cruzado')");
    // Weighing classes of the four species in both companies.
    c.execute(
        "UPDATE KORVA_PEC.CLASSIFICACAO_PESAGEM SET ID_ESPECIE_GADO = ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA = 1");
    for (int empresa = 1; empresa <= 2; ++empresa)
        for (int especie = 1; especie <= 4; ++especie)
            if (empresa != 1 || especie > 2)
                c.execute(
                    "INSERT INTO KORVA_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, DESCRICAO, "
                    "ID_ESPECIE_GADO, CODIGO_EMPRESA) VALUES (:ID, :D, :E, :C)",
                    {{"ID", static_cast<long long>(100 + empresa * 10 + especie)},
                     {"D", std::string("CLASSE ") + std::to_string(especie)},
                     {"E", static_cast<long long>(especie)},
                     {"C", static_cast<long long>(empresa)}});
    // The orders' items in the codes the item window writes: payment form, price situation and breed.
    c.execute(
        "UPDATE KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET FORMA_PAGAMENTO = CASE WHEN FORMA_PAGAMENTO = 'A prazo' THEN "
        "'PR' ELSE 'VI' END, SITUACAO = 'O', ID_RACA = 1");
    // Only an order negotiated for the futures market carries the rancher's answer.
    c.execute(
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO_NEGOCIACAO_M_FUTURO = NULL, RESPOSTA_NEGOCIACAO_M_FUTURO = "
        "NULL WHERE NVL(NEGOCIACAO_MERCADO_FUTURO, 0) = 0");
    // Each item's tax reference value per head, from the state of its order's property.
    std::vector<std::pair<db::Value, db::Value>> pautaItens;
    auto q = c.query(
        "SELECT I.ID_ITEM_ORDEM_COMPRA_GADO, PA.VALOR FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I "
        "JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = I.ID_ORDEM_COMPRA_GADO "
        "JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
        "JOIN KORVA_FIN.CEP CE ON CE.CEP = PR.CEP JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE "
        "JOIN KORVA_PEC.PAUTA_COMPRA_GADO PA ON PA.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO AND PA.UF = CI.UF");
    while (q.next()) pautaItens.emplace_back(q.value(0), q.value(1));
    for (const auto& [item, valor] : pautaItens)
        c.execute("UPDATE KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET VALOR_PAUTA = :V WHERE ID_ITEM_ORDEM_COMPRA_GADO = :I",
                  {{"V", valor}, {"I", item}});
    // Commission rates per species of the demo's percentage type, which the items carry.
    const std::pair<int, double> taxas[] = {{1, 2}, {2, 1.5}, {3, 1.5}, {4, 2}};
    for (const auto& [especie, taxa] : taxas) {
        const db::Params p{{"E", especie}, {"A", taxa}};
        c.execute(
            "INSERT INTO KORVA_PEC.TIPO_COMISSAO_ESPECIE (ID_TIPO_COMISSAO, ID_ESPECIE_GADO, ALIQUOTA_COMISSAO) "
            "VALUES (1, :E, :A)",
            p);
        c.execute("UPDATE KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET ALIQUOTA_COMISSAO = :A WHERE ID_ESPECIE_GADO = :E", p);
    }
    c.execute("UPDATE KORVA_PEC.TIPO_COMISSAO SET TIPO_VALOR_PERCENTUAL = 'E' WHERE ID_TIPO_COMISSAO = 1");
}

}  // namespace korva::hostdb
