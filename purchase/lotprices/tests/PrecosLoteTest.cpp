#include <gtest/gtest.h>

#include "purchase/lotprices/PrecosLote.h"

namespace korva::purchase {
namespace {

TEST(PrecosLote, NetWeightFollowsEachFormulaWhereItApplies) {
    // Stored on a live-weight order: (500 − 10) × 0.52 − 3.
    EXPECT_DOUBLE_EQ(ArredondaValor(2, PesoLiquidoGravacao(500, 2, 52, 3)), 251.8);
    // Null yield counts 0: only the kilogram discount is left.
    EXPECT_DOUBLE_EQ(PesoLiquidoGravacao(500, 2, 0, 3), -3);

    struct Vivo {
        double peso, efetuado, tipificacao, kg, esperado;
    };
    const Vivo vivos[] = {
        {500, 2, 5, 3, 487},   // the typed discount wins
        {500, 0, 5, 3, 472},   // else the typification's
        {500, 0, 0, 3, 497},   // else none
        {500, -1, 4, 0, 480},  // a negative typed discount is no discount
    };
    for (const auto& v : vivos)
        EXPECT_DOUBLE_EQ(PesoLiquidoVivo(v.peso, v.efetuado, v.tipificacao, v.kg), v.esperado) << v.tipificacao;

    // Carcass-weight order: the weighings' weight, less the discounts, only while editing.
    EXPECT_DOUBLE_EQ(*PesoLiquidoCarcaca(400.0, true, 0, 0), 400);
    EXPECT_DOUBLE_EQ(*PesoLiquidoCarcaca(400.0, true, 5, 2), 378);
    EXPECT_FALSE(PesoLiquidoCarcaca(std::nullopt, true, 5, 2));  // no weighing matched: kept
    EXPECT_FALSE(PesoLiquidoCarcaca(400.0, false, 5, 2));        // not in edit: kept
}

TEST(PrecosLote, RowTotalsRoundByTheirOwnRule) {
    EXPECT_DOUBLE_EQ(TotalJanela(251.8, 300, true), 5036.00);
    EXPECT_DOUBLE_EQ(TotalJanela(251.8, 300, false), 75540.00);
    struct Caso {
        double peso, preco, janela, consulta;
    };
    const Caso casos[] = {
        {0.5, 0.25, 0.12, 0.125},   // 0.125: ties to even in the window
        {0.75, 0.5, 0.38, 0.375},   // 0.375: up to the even 8
        {1, 1.015, 1.02, 1.015},    // decided on the decimal text, not the binary value
        {2.5, 0.00005, 0, 0.0001},  // the list keeps four decimals
        {10, 0.000025, 0, 0.0003},  // 0.00025 away from zero
    };
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(TotalJanela(c.peso, c.preco, false), c.janela) << c.peso << " x " << c.preco;
        EXPECT_DOUBLE_EQ(TotalConsulta(c.peso, c.preco, false), c.consulta) << c.peso << " x " << c.preco;
    }
    EXPECT_DOUBLE_EQ(ArredondaBanco(0.125, 2), 0.13);
    EXPECT_DOUBLE_EQ(ArredondaBanco(-0.125, 2), -0.13);
}

TEST(PrecosLote, FunruralOfARow) {
    EXPECT_DOUBLE_EQ(FunruralLinha(1000, 0, 1, 0, 7), 23);    // no rate: 2.3 %
    EXPECT_DOUBLE_EQ(FunruralLinha(1000, 1.5, 1, 0, 7), 15);  // the window's rate
    EXPECT_DOUBLE_EQ(FunruralLinha(1000, 1.5, 0, 0, 7), 7);   // not typed on orders: kept
    EXPECT_DOUBLE_EQ(FunruralLinha(1000, 1.5, 1, 1, 7), 7);   // exempt order: kept
}

TEST(PrecosLote, NegotiatedAndCalculatedUnitPrices) {
    // Base: 300 + 300 × 2 % + value adjustment 5; as a percentage 1 % of 300.
    EXPECT_DOUBLE_EQ(ValorBase({300, 2, 5, "V"}), 311);
    EXPECT_DOUBLE_EQ(ValorBase({300, 2, 1, "P"}), 309);
    EXPECT_DOUBLE_EQ(ValorBase({}), 0);

    PrecoLinha p;
    p.valorUnitarioOriginal = 295.5;
    p.valorBonusDesconto = -1.5;  // percent of the base
    p.acrescimoHabilitacao = 4;
    p.tpAcrescimoHabilitacao = "V";
    EXPECT_DOUBLE_EQ(ValorNegociado(p, 0, 311), 295.5);   // no contract: the stored price
    EXPECT_DOUBLE_EQ(ValorNegociado(p, 7, 311), 310.34);  // 311 − 4.665 + 4, rounded away
    p.tipoValor = "V";
    EXPECT_DOUBLE_EQ(ValorNegociado(p, 7, 311), 313.5);

    struct Caso {
        double n, desconto, bonus;
        const char* tipo;
        Arredondamento regra;
        double esperado;
    };
    const Caso casos[] = {
        {300, 0, 0, "", Arredondamento::Banco, 300},  // null terms count 0
        {300, 2, 0, "", Arredondamento::Banco, 294},
        {300, 0, 1.5, "V", Arredondamento::Banco, 301.5},    // a bonus in value
        {300, 0, 2, "P", Arredondamento::Banco, 306},        // a bonus in percent
        {12.5, 1, 0, "", Arredondamento::Janela, 12.38},     // discount 0.125 → 0.12 (even)
        {12.5, 1, 0, "", Arredondamento::Banco, 12.37},      // discount 0.125 → 0.13 (away)
        {10.5, 0, 1.5, "P", Arredondamento::Janela, 10.66},  // bonus 0.1575 → 0.16 either way
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(UnitarioCalculado(c.n, c.desconto, c.bonus, c.tipo, c.regra), c.esperado)
            << c.n << " " << c.desconto << " " << c.bonus;
}

TEST(PrecosLote, ListTotalsDeductionsAndPercentages) {
    // Two species; per arroba.
    const std::vector<LinhaLista> linhas = {
        {1, 10, 1500, 300, 10},  // 30000
        {1, 5, 750, 300, 5},     // 15000
        {2, 5, 1500, 150, 0},    // 15000
    };
    const TotaisLista t = CalculaTotaisLista(linhas, true, {350, 1000, 0, 12.5, 7.5});
    EXPECT_DOUBLE_EQ(t.quantidadeTotal, 20);
    EXPECT_DOUBLE_EQ(t.totalGeral, 60000);
    EXPECT_DOUBLE_EQ(t.valorFunrural, 15);  // the rows' funrural without a settlement's
    EXPECT_DOUBLE_EQ(t.valorTotalGeral, 60000 - 350 - 1000 - 15 - 12.5 - 7.5);
    EXPECT_DOUBLE_EQ(t.percentualEspecie(1), 75);
    EXPECT_DOUBLE_EQ(t.percentualEspecie(2), 25);
    EXPECT_DOUBLE_EQ(t.percentualTotal(15000), 25);

    // A settlement's funrural replaces the rows'; thirds round to two decimals.
    const TotaisLista s =
        CalculaTotaisLista({{1, 1, 15, 1, 0}, {2, 1, 15, 1, 0}, {3, 1, 15, 1, 0}}, true, {0, 0, 99, 0, 0});
    EXPECT_DOUBLE_EQ(s.valorFunrural, 99);
    EXPECT_DOUBLE_EQ(s.percentualEspecie(1), 33.33);

    // Nothing priced: no division, every percentage 0.
    const TotaisLista z = CalculaTotaisLista({{1, 3, 0, 300, 0}}, true, {});
    EXPECT_DOUBLE_EQ(z.percentualEspecie(1), 0);
    EXPECT_DOUBLE_EQ(z.percentualTotal(0), 0);
}

TEST(PrecosLote, LotSummaryBonusesNeedTheProgrammeAndTheOrder) {
    const std::vector<LinhaResumo> linhas = {{1, 1500, 300, 10}, {1, 750, 300, 5}, {2, 1500, 150, 5}};
    ParametrosResumo p;
    p.aliquotaFunrural = 1.5;
    p.percentualFidelidade = 1;
    p.percentualUe = 2;
    p.percentualQualidade = 0.5;
    ResumoLote r = CalculaResumoLote(linhas, p);
    EXPECT_DOUBLE_EQ(r.totalGeral, 60000);
    EXPECT_DOUBLE_EQ(r.totalCabecas, 20);
    EXPECT_DOUBLE_EQ(r.valorFunrural, 900);
    EXPECT_DOUBLE_EQ(r.bonusFidelidade + r.bonusUe + r.bonusQualidade, 0);  // programme off
    EXPECT_DOUBLE_EQ(r.valorLiquido, 59100);

    p.programaBonus = p.participaProgramaBonus = 1;
    r = CalculaResumoLote(linhas, p);
    EXPECT_DOUBLE_EQ(r.bonusFidelidade, 591);
    EXPECT_DOUBLE_EQ(r.bonusQualidade, 295.5);
    EXPECT_DOUBLE_EQ(r.bonusUe, 0);  // the property is not enabled for the EU
    p.propriedadeHabilitadoUe = 1;
    r = CalculaResumoLote(linhas, p);
    EXPECT_DOUBLE_EQ(r.bonusUe, 1182);
    EXPECT_DOUBLE_EQ(r.valorLiquido, 59100 + 591 + 1182 + 295.5);

    // The settlements' funrural wins; an exempt order discounts nothing itself.
    p.funruralAcertos = 120;
    EXPECT_DOUBLE_EQ(CalculaResumoLote(linhas, p).valorFunrural, 120);
    p.funruralAcertos = 0;
    p.funruralLivre = 1;
    EXPECT_DOUBLE_EQ(CalculaResumoLote(linhas, p).valorFunrural, 0);
}

// Figures the summary shows are exact decimals: species totals of 0,1 and 0,2
// make 0,3, not the nearest binary sum of them.
TEST(PrecosLote, LotSummaryAddsExactDecimals) {
    ParametrosResumo p;
    p.porArroba = false;
    p.aliquotaFunrural = 2.3;
    const ResumoLote r = CalculaResumoLote({{1, 0.1, 1, 1}, {2, 0.2, 1, 1}, {3, 0.7, 1, 0.1}}, p);
    EXPECT_EQ(r.totalGeral, 1.0);
    EXPECT_EQ(r.totalCabecas, 2.1);
    EXPECT_EQ(r.valorFunrural, 0.02);  // 0,0023 + 0,0046 + 0,0161 rounded per row: 0 + 0 + 0,02
    EXPECT_EQ(r.valorLiquido, 0.98);
    // By the arroba: 1234,5678 kg at 301,37 is 24804,11319..., rounded once.
    p.porArroba = true;
    p.aliquotaFunrural = 0;
    EXPECT_EQ(CalculaResumoLote({{1, 1234.5678, 301.37, 1}}, p).totalGeral, 24804.1132);
}

TEST(PrecosLote, SettledHeadsMayNotPassTheLotTotal) {
    struct Caso {
        double soma, anterior, nova, inicial;
        bool excede;
    };
    const Caso casos[] = {
        {40, 10, 15, 44, true},   // 45 > 44
        {40, 10, 14, 44, false},  // exactly the total
        {40, 10, 5, 44, false},
        {0, 0, 1, 0, true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(QuantidadeAcertoExcede(c.soma, c.anterior, c.nova, c.inicial), c.excede) << c.nova;
}

TEST(PrecosLote, LiveWeightYield) {
    EXPECT_DOUBLE_EQ(RendimentoConsulta(5200, 10045, 45), 52);
    EXPECT_DOUBLE_EQ(RendimentoConsulta(5200, 0, 45), 0);
    EXPECT_DOUBLE_EQ(RendimentoConsulta(5200, 45, 45), 0);  // discounts take the whole farm weight

    const RendimentoLote r = RendimentoGravacao(1, 800, 0);  // 0.125 %: a tie, to the even neighbour
    EXPECT_DOUBLE_EQ(r.pesoFazendaLiquido, 800);
    EXPECT_DOUBLE_EQ(r.rendimento, 0.12);
    EXPECT_DOUBLE_EQ(RendimentoConsulta(1, 800, 0), 0.13);  // the list's figure ties away
    EXPECT_DOUBLE_EQ(RendimentoGravacao(5200, -5, 0).pesoFazendaLiquido, 0);
    EXPECT_DOUBLE_EQ(RendimentoGravacao(0, 10000, 0).rendimento, 0);
    EXPECT_DOUBLE_EQ(RendimentoGravacao(5200, 45, 45).rendimento, 0);
}

}  // namespace
}  // namespace korva::purchase
