/*
 * Checks the payment rules on rows held in memory, with no database or form. Each row starts with
 * just the columns a case needs, and a column left out reads as a default Value. The rules write
 * their results back into the same row, where the tests read them as text.
 */
#include <gtest/gtest.h>

#include <functional>

#include "modalities/PagFor.h"
#include "modalities/tests/LinhaMapa.h"
#include "tests/QStringPrint.h"

namespace korva::payables {
namespace {

using korva::db::Value;

// Positions 0 to 7 have codes; -1 and 8 fall just outside and must give an empty string. Order
// matters, since 31 comes before 30.
TEST(PagFor, SelectorCodesFollowTheEntries) {
    QStringList codigos;
    for (int i = -1; i <= 8; ++i) codigos << CodigoPagFor(i);
    EXPECT_EQ(codigos, (QStringList{"", "01", "02", "03", "05", "07", "08", "31", "30", ""}));
}

TEST(PagFor, LeavingAFieldFillsOnlyWhatIsMissingOrForeign) {
    struct Caso {
        const char* nome;
        std::function<bool(LinhaModalidade&)> saida;
        const char* coluna;
        Value antes;
        QString depois;  // "" is Null
    } casos[] = {
        {"titularidade, empty purpose", SaidaTitularidadeDoc, "FINALIDADE_DOC", Value(), "1"},
        {"titularidade, purpose kept", SaidaTitularidadeDoc, "FINALIDADE_DOC", Value(12), "12"},
        {"purpose, savings of the credit tab", SaidaFinalidadeDoc, "TIPO_CONTA", Value("2"), "01"},
        {"purpose, empty account type", SaidaFinalidadeDoc, "TIPO_CONTA", Value(), "01"},
        {"purpose, joint account kept", SaidaFinalidadeDoc, "TIPO_CONTA", Value("11"), "11"},
        {"time, same holder kept", SaidaHoraSaldoDoc, "CAMPO_LIVRE", Value("D"), "D"},
        {"time, empty", SaidaHoraSaldoDoc, "CAMPO_LIVRE", Value(), "C"},
        {"time, other text", SaidaHoraSaldoDoc, "CAMPO_LIVRE", Value("X"), "C"},
        {"DDA account type", SaidaTipoContaDDA, "TIPO_DOCUMENTO", Value(), "01"},
        {"DDA document kept", SaidaTipoContaDDA, "TIPO_DOCUMENTO", Value("04"), "04"},
        {"HSBC document", SaidaDocumentoHSBC, "FINALIDADE_DOC", Value(), "20"},
    };
    // Each case gets a fresh row, so nothing filled by one rule reaches the next. Only the
    // resulting text is compared; the rule's bool result is ignored here.
    for (const auto& c : casos) {
        teste::LinhaMapa l{{QLatin1String(c.coluna), c.antes}};
        c.saida(l);
        EXPECT_EQ(l.texto(QLatin1String(c.coluna)), c.depois) << c.nome;
    }
    // A payee typed after "Jurídica" is a person again; no name changes nothing.
    teste::LinhaMapa l{{"TIPO_PESSOA_FAVORECIDO", Value("J")}, {"RAZAO_SOCIAL_FAVORECIDO", Value(" ")}};
    // A single space counts as no name, so the rule returns false.
    EXPECT_FALSE(SaidaNomeFavorecido(l));
    l.define("RAZAO_SOCIAL_FAVORECIDO", Value("JOSE"));
    EXPECT_TRUE(SaidaNomeFavorecido(l));
    EXPECT_EQ(l.texto("TIPO_PESSOA_FAVORECIDO"), "F");
}

// A missing bank code must not pass for another bank: unset and 237 both give false, 341 gives
// true.
TEST(PagFor, TheDdaPanelIsForSlipsOfOtherBanks) {
    EXPECT_FALSE(PainelDetalheDDA(teste::LinhaMapa{}));
    EXPECT_FALSE(PainelDetalheDDA(teste::LinhaMapa{{"CODIGO_BANCO_FORNECEDOR", Value(237)}}));
    EXPECT_TRUE(PainelDetalheDDA(teste::LinhaMapa{{"CODIGO_BANCO_FORNECEDOR", Value(341)}}));
}

}  // namespace
}  // namespace korva::payables
