// The adviser's commission settings and the rate of a species, read from
// the demo's adviser 201 and its commission type 1.
#include <gtest/gtest.h>

#include "frame/Excecoes.h"
#include "purchase/ComissaoOrdemCompra.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {
namespace {

using Comissao = OrdemCompraTeste;

TEST_F(Comissao, SettingsByAdviserAndTheMissingRateNamesTheType) {
    struct Caso {
        const char* nome;
        const char* antes;
        const char* codigo;
        ComissaoEspecieDados esperado;
    };
    const Caso casos[] = {
        {"código vazio", nullptr, "  ", {}},
        {"assessor desconhecido", nullptr, "99999", {}},
        {"percentual sem espécie", "UPDATE KORVA_PEC.TIPO_COMISSAO SET TIPO_VALOR_PERCENTUAL = NULL", "201", {1, 0, 0}},
        {"percentual por espécie",
         "UPDATE KORVA_PEC.TIPO_COMISSAO SET TIPO_VALOR_PERCENTUAL = 'E', ALTERAR_ALIQUOTA_NEGOCIACAO = 1",
         "201",
         {1, 1, 1}},
        {"valor fixo", "UPDATE KORVA_PEC.TIPO_COMISSAO SET METODO_CALCULO = 'F'", " 201 ", {1, 0, 1}},
        {"sem tipo", "UPDATE KORVA_PEC.ASSESSOR_PECUARIO SET ID_TIPO_COMISSAO = NULL", "201", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.antes) db->execute(c.antes);
        const auto d = ComissaoEspecie(*db, c.codigo);
        EXPECT_EQ(d.idEspecieComissao, c.esperado.idEspecieComissao);
        EXPECT_EQ(d.utiliza, c.esperado.utiliza);
        EXPECT_EQ(d.permiteAlterarAliquota, c.esperado.permiteAlterarAliquota);
    }

    db->execute("DELETE FROM KORVA_PEC.TIPO_COMISSAO_ESPECIE");
    db->execute(
        "INSERT INTO KORVA_PEC.TIPO_COMISSAO_ESPECIE (ID_TIPO_COMISSAO, ID_ESPECIE_GADO, ALIQUOTA_COMISSAO) "
        "VALUES (1, 1, 2.5)");
    EXPECT_EQ(aliquotaComissaoEspecie(*db, 1, 1), *Money::parse("2,5"));
    try {
        aliquotaComissaoEspecie(*db, 1, 2);
        ADD_FAILURE() << "a missing rate must be refused";
    } catch (const frame::Erro& e) {
        EXPECT_EQ(e.mensagem(), MensagemAliquotaNaoCadastrada(1));
        EXPECT_TRUE(e.mensagem().endsWith("Tipo de Comissão [1]"));
    }
}

}  // namespace
}  // namespace korva::purchase::teste
