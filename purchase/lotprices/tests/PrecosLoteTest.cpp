#include <gtest/gtest.h>

#include "purchase/lotprices/PrecosLote.h"

namespace korva::purchase {
namespace {

// Decimal literals of the tables, exact to four places.
Money M(const char* texto) { return *Money::parse(texto); }
Money M(double v) { return Money::fromDouble(v); }

TEST(PrecosLote, NetWeightFollowsEachFormulaWhereItApplies) {
    // Stored on a live-weight order: (500 − 10) × 0.52 − 3.
    EXPECT_EQ(PesoLiquidoGravacao(M(500), M(2), M(52), M(3), 2), M("251,8"));
    // Null yield counts 0: only the kilogram discount is left.
    EXPECT_EQ(PesoLiquidoGravacao(M(500), M(2), Money(), M(3)), M(-3));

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
        EXPECT_EQ(PesoLiquidoVivo(M(v.peso), M(v.efetuado), M(v.tipificacao), M(v.kg)), M(v.esperado)) << v.tipificacao;

    // Carcass-weight order: the weighings' weight, less the discounts, only while editing.
    EXPECT_EQ(*PesoLiquidoCarcaca(M(400), true, Money(), Money()), M(400));
    EXPECT_EQ(*PesoLiquidoCarcaca(M(400), true, M(5), M(2)), M(378));
    EXPECT_FALSE(PesoLiquidoCarcaca(std::nullopt, true, M(5), M(2)));  // no weighing matched: kept
    EXPECT_FALSE(PesoLiquidoCarcaca(M(400), false, M(5), M(2)));       // not in edit: kept
}

// A net weight is rounded once, to its column's decimals: 10 less 0,0505 %
// is 9,99495 kg, which is 9,99; rounded first to four places (9,9950) and
// then by the column it would become 10,00.
TEST(PrecosLote, NetWeightRoundsOnceToItsColumn) {
    EXPECT_EQ(PesoLiquidoVivo(M(10), M("0,0505"), Money(), Money(), 2), M("9,99"));
    EXPECT_EQ(PesoLiquidoVivo(M(10), M("0,0505"), Money(), Money()), M("9,995"));  // 9,99495 at four places
    EXPECT_EQ(*PesoLiquidoCarcaca(M(10), true, M("0,0505"), Money(), 2), M("9,99"));
    EXPECT_EQ(PesoLiquidoGravacao(M(10), M("0,0505"), M(100), Money(), 2), M("9,99"));
}

TEST(PrecosLote, RowTotalsRoundByTheirOwnRule) {
    EXPECT_EQ(TotalJanela(M("251,8"), M(300), true), M(5036));
    EXPECT_EQ(TotalJanela(M("251,8"), M(300), false), M(75540));
    struct Caso {
        const char *peso, *preco, *janela, *consulta;
    };
    const Caso casos[] = {
        {"0,5", "0,25", "0,12", "0,125"},  // 0.125: ties to even in the window
        {"0,75", "0,5", "0,38", "0,375"},  // 0.375: up to the even 8
        {"1", "1,015", "1,02", "1,015"},   // decided on the decimal, not a binary value
        {"2,5", "0,0001", "0", "0,0003"},  // the list keeps four decimals: 0,00025 away from zero
        {"10", "0,0001", "0", "0,001"},
        // Sixteen digits: a double would end the list's total in ...8477.
        {"98765432,12", "9876,5432", "975461056999,85", "975461056999,8476"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TotalJanela(M(c.peso), M(c.preco), false), M(c.janela)) << c.peso << " x " << c.preco;
        EXPECT_EQ(TotalConsulta(M(c.peso), M(c.preco), false), M(c.consulta)) << c.peso << " x " << c.preco;
    }
    // Per arroba the fifteenth is not rounded before the product.
    EXPECT_EQ(TotalConsulta(M("98765432,12"), M("9876,5432"), true), M("65030737133,3232"));
    // Beyond the fixed-point range: an error, never a wrapped figure.
    EXPECT_THROW(TotalConsulta(M(900000000000.0), M(9000), false), std::overflow_error);
}

TEST(PrecosLote, FunruralOfARow) {
    EXPECT_EQ(FunruralLinha(M(1000), Money(), 1, 0, M(7)), M(23));   // no rate: 2.3 %
    EXPECT_EQ(FunruralLinha(M(1000), M("1,5"), 1, 0, M(7)), M(15));  // the window's rate
    EXPECT_EQ(FunruralLinha(M(1000), M("1,5"), 0, 0, M(7)), M(7));   // not typed on orders: kept
    EXPECT_EQ(FunruralLinha(M(1000), M("1,5"), 1, 1, M(7)), M(7));   // exempt order: kept
    // 2,3 % of 1234,57 is 28,39511: kept to the column's four places, or its two.
    EXPECT_EQ(FunruralLinha(M("1234,57"), M("2,3"), 1, 0, Money()), M("28,3951"));
    EXPECT_EQ(FunruralLinha(M("1234,57"), M("2,3"), 1, 0, Money(), 2), M("28,40"));
}

TEST(PrecosLote, NegotiatedAndCalculatedUnitPrices) {
    // Base: 300 + 300 × 2 % + value adjustment 5; as a percentage 1 % of 300.
    EXPECT_EQ(ValorBase({M(300), M(2), M(5), "V"}), M(311));
    EXPECT_EQ(ValorBase({M(300), M(2), M(1), "P"}), M(309));
    EXPECT_EQ(ValorBase({}), Money());

    PrecoLinha p;
    p.valorUnitarioOriginal = M("295,5");
    p.valorBonusDesconto = M("-1,5");  // percent of the base
    p.acrescimoHabilitacao = M(4);
    p.tpAcrescimoHabilitacao = "V";
    EXPECT_EQ(ValorNegociado(p, 0, M(311)), M("295,5"));   // no contract: the stored price
    EXPECT_EQ(ValorNegociado(p, 7, M(311)), M("310,34"));  // 311 − 4.665 + 4, rounded away
    p.tipoValor = "V";
    EXPECT_EQ(ValorNegociado(p, 7, M(311)), M("313,5"));

    struct Caso {
        const char *n, *desconto, *bonus, *tipo;
        Arredondamento regra;
        const char* esperado;
    };
    const Caso casos[] = {
        {"300", "0", "0", "", Arredondamento::Banco, "300"},  // null terms count 0
        {"300", "2", "0", "", Arredondamento::Banco, "294"},
        {"300", "0", "1,5", "V", Arredondamento::Banco, "301,5"},       // a bonus in value
        {"300", "0", "2", "P", Arredondamento::Banco, "306"},           // a bonus in percent
        {"12,5", "1", "0", "", Arredondamento::Janela, "12,38"},        // discount 0.125 → 0.12 (even)
        {"12,5", "1", "0", "", Arredondamento::Banco, "12,37"},         // discount 0.125 → 0.13 (away)
        {"10,5", "0", "1,5", "P", Arredondamento::Janela, "10,66"},     // bonus 0.1575 → 0.16 either way
        {"300,3", "0,0050", "0", "", Arredondamento::Banco, "300,28"},  // 0,015015 → 0,02
    };
    for (const auto& c : casos)
        EXPECT_EQ(UnitarioCalculado(M(c.n), M(c.desconto), M(c.bonus), c.tipo, c.regra), M(c.esperado))
            << c.n << " " << c.desconto << " " << c.bonus;
}

TEST(PrecosLote, ListTotalsDeductionsAndPercentages) {
    // Two species; per arroba.
    const std::vector<LinhaLista> linhas = {
        {1, M(10), M(1500), M(300), M(10)},   // 30000
        {1, M(5), M(750), M(300), M(5)},      // 15000
        {2, M(5), M(1500), M(150), Money()},  // 15000
    };
    const TotaisLista t = CalculaTotaisLista(linhas, true, {M(350), M(1000), Money(), M("12,5"), M("7,5")});
    EXPECT_EQ(t.quantidadeTotal, M(20));
    EXPECT_EQ(t.totalGeral, M(60000));
    EXPECT_EQ(t.valorFunrural, M(15));  // the rows' funrural without a settlement's
    EXPECT_EQ(t.valorTotalGeral, M(60000 - 350 - 1000 - 15 - 12.5 - 7.5));
    EXPECT_EQ(t.percentualEspecie(1), M(75));
    EXPECT_EQ(t.percentualEspecie(2), M(25));
    EXPECT_EQ(t.percentualTotal(M(15000)), M(25));

    // A settlement's funrural replaces the rows'; thirds round to two decimals.
    const TotaisLista s = CalculaTotaisLista(
        {{1, M(1), M(15), M(1), Money()}, {2, M(1), M(15), M(1), Money()}, {3, M(1), M(15), M(1), Money()}}, true,
        {Money(), Money(), M(99), Money(), Money()});
    EXPECT_EQ(s.valorFunrural, M(99));
    EXPECT_EQ(s.percentualEspecie(1), M("33,33"));

    // The general total rounds the exact sum of the products, not the rows'
    // four-place totals: 3 × 0,00005 is 0,00015 (0), the totals 3 × 0,0001.
    const TotaisLista e = CalculaTotaisLista({{1, M(1), M(1), M("0,0001"), Money()},
                                              {1, M(1), M("0,5"), M("0,0001"), Money()},
                                              {1, M(1), M("0,5"), M("0,0001"), Money()}},
                                             false, {});
    EXPECT_EQ(e.somaTotais, M("0,0003"));
    EXPECT_EQ(e.totalGeral, Money());

    // Nothing priced: no division, every percentage 0.
    const TotaisLista z = CalculaTotaisLista({{1, M(3), Money(), M(300), Money()}}, true, {});
    EXPECT_EQ(z.percentualEspecie(1), Money());
    EXPECT_EQ(z.percentualTotal(Money()), Money());
}

TEST(PrecosLote, LotSummaryBonusesNeedTheProgrammeAndTheOrder) {
    const std::vector<LinhaResumo> linhas = {
        {1, M(1500), M(300), M(10)}, {1, M(750), M(300), M(5)}, {2, M(1500), M(150), M(5)}};
    ParametrosResumo p;
    p.aliquotaFunrural = M("1,5");
    p.percentualFidelidade = M(1);
    p.percentualUe = M(2);
    p.percentualQualidade = M("0,5");
    ResumoLote r = CalculaResumoLote(linhas, p);
    EXPECT_EQ(r.totalGeral, M(60000));
    EXPECT_EQ(r.totalCabecas, M(20));
    EXPECT_EQ(r.valorFunrural, M(900));
    EXPECT_EQ(r.bonusFidelidade + r.bonusUe + r.bonusQualidade, Money());  // programme off
    EXPECT_EQ(r.valorLiquido, M(59100));

    p.programaBonus = p.participaProgramaBonus = 1;
    r = CalculaResumoLote(linhas, p);
    EXPECT_EQ(r.bonusFidelidade, M(591));
    EXPECT_EQ(r.bonusQualidade, M("295,5"));
    EXPECT_EQ(r.bonusUe, Money());  // the property is not enabled for the EU
    p.propriedadeHabilitadoUe = 1;
    r = CalculaResumoLote(linhas, p);
    EXPECT_EQ(r.bonusUe, M(1182));
    EXPECT_EQ(r.valorLiquido, M(59100 + 591 + 1182 + 295.5));

    // The settlements' funrural wins; an exempt order discounts nothing itself.
    p.funruralAcertos = M(120);
    EXPECT_EQ(CalculaResumoLote(linhas, p).valorFunrural, M(120));
    p.funruralAcertos = Money();
    p.funruralLivre = 1;
    EXPECT_EQ(CalculaResumoLote(linhas, p).valorFunrural, Money());
}

// Figures the summary shows are exact decimals: species totals of 0,1 and 0,2
// make 0,3, not the nearest binary sum of them.
TEST(PrecosLote, LotSummaryAddsExactDecimals) {
    ParametrosResumo p;
    p.porArroba = false;
    p.aliquotaFunrural = M("2,3");
    const ResumoLote r =
        CalculaResumoLote({{1, M("0,1"), M(1), M(1)}, {2, M("0,2"), M(1), M(1)}, {3, M("0,7"), M(1), M("0,1")}}, p);
    EXPECT_EQ(r.totalGeral, M(1));
    EXPECT_EQ(r.totalCabecas, M("2,1"));
    EXPECT_EQ(r.valorFunrural, M("0,02"));  // 0,0023 + 0,0046 + 0,0161 rounded per row: 0 + 0 + 0,02
    EXPECT_EQ(r.valorLiquido, M("0,98"));
    // By the arroba: 1234,5678 kg at 301,37 is 24804,11319..., rounded once.
    p.porArroba = true;
    p.aliquotaFunrural = Money();
    EXPECT_EQ(CalculaResumoLote({{1, M("1234,5678"), M("301,37"), M(1)}}, p).totalGeral, M("24804,1132"));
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
    EXPECT_EQ(RendimentoConsulta(M(5200), M(10045), M(45)), M(52));
    EXPECT_EQ(RendimentoConsulta(M(5200), Money(), M(45)), Money());
    EXPECT_EQ(RendimentoConsulta(M(5200), M(45), M(45)), Money());  // discounts take the whole farm weight

    const RendimentoLote r = RendimentoGravacao(M(1), M(800), Money());  // 0.125 %: a tie, to the even neighbour
    EXPECT_EQ(r.pesoFazendaLiquido, M(800));
    EXPECT_EQ(r.rendimento, M("0,12"));
    EXPECT_EQ(RendimentoConsulta(M(1), M(800), Money()), M("0,13"));  // the list's figure ties away
    EXPECT_EQ(RendimentoGravacao(M(5200), M(-5), Money()).pesoFazendaLiquido, Money());
    EXPECT_EQ(RendimentoGravacao(Money(), M(10000), Money()).rendimento, Money());
    EXPECT_EQ(RendimentoGravacao(M(5200), M(45), M(45)).rendimento, Money());
}

}  // namespace
}  // namespace korva::purchase
