// The statement's figures on one small order: two lots settled together,
// lot 101 (two price rows) and lot 102 (one), a settlement whose funrural
// differs from the spread by a few cents, fundesa per head and order-wide
// advance and levies.
#include <gtest/gtest.h>

#include "purchase/statement/CalculoAcerto.h"

namespace korva::purchase::acerto {
namespace {

Money m(const char* s) { return *Money::parse(s); }

LinhaPreco linha(qint64 lote, int cabecas, const char* liquido, const char* unitario, const char* tipificacao = "N",
                 std::optional<bool> graxaria = false, const char* tipoPeso = "M") {
    LinhaPreco l;
    l.idLote = lote;
    l.numeroLote = QString::number(lote - 100);
    l.sequencia = static_cast<int>(lote - 100);
    l.especie = QStringLiteral("BOI");
    l.qualidade = QStringLiteral("NORMAL");
    l.sigla = tipificacao;
    l.tipificacao = tipificacao;
    l.graxaria = graxaria;
    l.tipoPeso = tipoPeso;
    l.quantidade = Money::fromUnits(cabecas);
    l.pesoLiquido = m(liquido);
    l.peso = m(liquido) + Money::fromUnits(cabecas);
    l.valorUnitario = m(unitario);
    return l;
}

class CalculoAcerto : public ::testing::Test {
protected:
    void SetUp() override {
        linhas = {linha(101, 10, "2500,00", "300,00"), linha(101, 5, "1230,50", "295,50"),
                  linha(102, 8, "1999,99", "310,00")};
        AcertoOrdem a;
        a.id = 500;
        a.lotes = {102, 101};
        a.aliquotaFunrural = m("1,5");
        a.valorFunrural = m("1733,65");
        a.despesas = m("300");
        a.adiantamento = m("10000");
        a.fundesaCabeca = m("2,5");
        a.irrf = m("100");
        a.csll = m("50");
        AcertoOrdem cancelado = a;
        cancelado.id = 499;
        cancelado.cancelado = true;
        cancelado.adiantamento = m("999");
        cancelado.despesas = m("999");
        acertos = {cancelado, a};
        p.unidadeArroba = true;
        p.aliquotaFunrural = m("2,3");
        p.imprimeInss = true;
        p.fundepec = m("100");
        p.fundeinfra = m("20");
    }
    std::vector<LinhaPreco> linhas;
    std::vector<AcertoOrdem> acertos;
    ParametrosCalculo p;
};

TEST(CalculoAcertoRegras, ExactProductsAndSharesRoundHalfAwayAndPutTheRemainderOnTheSmallestLot) {
    // 1999,99 × 310 / 15 = 41333,12666... : four places, half away from zero.
    EXPECT_EQ(MultiplicaDivide(m("1999,99"), m("310"), m("15"), 4), m("41333,1267"));
    EXPECT_EQ(MultiplicaDivide(m("-0,125"), m("1"), m("1"), 2), m("-0,13"));
    EXPECT_EQ(Percentual(m("74240,85"), m("1,5")), m("1113,61"));
    EXPECT_THROW(MultiplicaDivide(m("1"), m("1"), Money(), 2), std::domain_error);

    const auto r = Reparte(m("100"), {{7, m("1")}, {3, m("1")}, {5, m("1")}});
    EXPECT_EQ(r.at(3), m("33,34"));
    EXPECT_EQ(r.at(5), m("33,33"));
    EXPECT_EQ(r.at(7), m("33,33"));
    // No weights: the whole amount stays on the smallest lot.
    const auto zero = Reparte(m("10"), {{9, Money()}, {4, Money()}});
    EXPECT_EQ(zero.at(4), m("10"));
    EXPECT_EQ(zero.at(9), Money());
}

TEST_F(CalculoAcerto, SettledFunruralIsSpreadByTheSettlementsRateWithTheRemainderOnTheSmallestLot) {
    const auto f = FunruralAcertado({{101, m("74240,85")}, {102, m("41333,1267")}}, acertos, false);
    // 1113,61 + 620,00 = 1733,61; the 0,04 to the settlement's value goes to lot 101.
    EXPECT_EQ(f.at(101), m("1113,65"));
    EXPECT_EQ(f.at(102), m("620"));
    EXPECT_TRUE(FunruralAcertado({{101, m("1")}}, acertos, true).empty());
    // A settlement without a funrural value leaves its lots to the window's rate.
    acertos[1].valorFunrural.reset();
    EXPECT_TRUE(FunruralAcertado({{101, m("1")}}, acertos, false).empty());
}

TEST_F(CalculoAcerto, LayoutATotalsDeductionsFundesaAndAverage) {
    const ResultadoA a = CalculaA(linhas, acertos, p);
    EXPECT_EQ(a.totalGeral, m("115573,9767"));
    EXPECT_EQ(a.funrural, m("1733,65"));
    EXPECT_EQ(a.cabecas, m("23"));
    // Only the live settlement's expenses, advance and taxes count.
    EXPECT_EQ(a.despesas, m("300"));
    EXPECT_EQ(a.adiantamento, m("10000"));
    EXPECT_EQ(a.irrf, m("100"));
    EXPECT_EQ(a.csll, m("50"));
    // Fundesa (15 + 8 heads × 2,50) replaces the fundepec of 100 and is taken once.
    EXPECT_TRUE(a.fundesa);
    EXPECT_EQ(a.fundepec, m("57,5"));
    // round(115573,9767 − 300 − 10000 − 1733,65 − 100 − 50, 2) − 57,50 − 20.
    EXPECT_EQ(a.liquido, m("103312,83"));
    EXPECT_EQ(a.unitarioMedio, m("302,5238"));
    ASSERT_EQ(a.grupos.size(), 3u);

    // Without the INSS print the funrural is shown but not deducted; a typed
    // advance replaces the settlements'.
    p.imprimeInss = false;
    p.informaAdiantamento = true;
    p.adiantamentoDigitado = Money();
    const ResultadoA b = CalculaA(linhas, acertos, p);
    EXPECT_EQ(b.liquido, m("103312,83") + m("1733,65") + m("10000"));
}

// A statement of lot 102 alone takes its own share of the settlement's
// funrural (620,00 of 1733,65), not the whole settled value.
TEST_F(CalculoAcerto, LayoutAOfSomeOfASettlementsLotsTakesOnlyTheirShareOfItsFunrural) {
    p.totalLotesOrdem = TotaisPorLoteA(linhas, p);
    const std::vector<LinhaPreco> so102{linhas[2]};
    EXPECT_EQ(CalculaA(so102, acertos, p).funrural, m("620"));
    std::vector<LinhaPreco> so101{linhas[0], linhas[1]};
    EXPECT_EQ(CalculaA(so101, acertos, p).funrural, m("1113,65"));
    // The whole order still takes the settled value exactly.
    EXPECT_EQ(CalculaA(linhas, acertos, p).funrural, m("1733,65"));
}

TEST_F(CalculoAcerto, LayoutAKeepsTheOrdersWeightTypeAndDropsDeadWeightRenderingUnlessAsked) {
    linhas.push_back(linha(101, 2, "100", "100", "G", true));
    linhas.push_back(linha(101, 3, "900", "100", "N", false, "V"));
    linhas.push_back(linha(101, 0, "900", "100"));
    EXPECT_EQ(CalculaA(linhas, acertos, p).cabecas, m("23"));
    p.graxaria = true;
    EXPECT_EQ(CalculaA(linhas, acertos, p).cabecas, m("25"));
    p.pesoMorto = false;
    EXPECT_EQ(CalculaA(linhas, acertos, p).cabecas, m("3"));
}

TEST_F(CalculoAcerto, LayoutAWithoutSettledFunruralUsesTheWindowsRateAndFundepecWithoutFundesa) {
    acertos[1].valorFunrural.reset();
    acertos[1].fundesaCabeca = Money();
    const ResultadoA a = CalculaA(linhas, acertos, p);
    // Each row's funrural at 2,3 %: 1150,00 + 557,54 + 950,66.
    EXPECT_EQ(a.funrural, m("2658,2"));
    EXPECT_FALSE(a.fundesa);
    EXPECT_EQ(a.fundepec, m("100"));
}

TEST_F(CalculoAcerto, OneStatementPerLotTakesTheLotsOwnFiguresAndTheyAddUpToTheSingleStatement) {
    p.reciboUnico = false;
    const ResultadoB b = CalculaB(linhas, acertos, p, false);
    ASSERT_EQ(b.grupos.size(), 2u);
    const TotaisGrupo& g1 = b.grupos.at(101);
    const TotaisGrupo& g2 = b.grupos.at(102);
    EXPECT_EQ(g1.bruto, m("74240,85"));
    EXPECT_EQ(g1.funrural, m("1113,65"));
    EXPECT_EQ(g2.funrural, m("620"));
    EXPECT_EQ(g1.adiantamento, m("6423,66"));
    EXPECT_EQ(g2.adiantamento, m("3576,34"));
    EXPECT_EQ(g1.fundeinfra + g2.fundeinfra, m("20"));
    EXPECT_TRUE(g1.temFundesa);
    EXPECT_EQ(g1.fundepec, m("37,5"));
    EXPECT_EQ(g1.liquido, m("66653,19"));
    EXPECT_EQ(g2.liquido, m("37109,6367"));
    EXPECT_EQ(g1.totalArroba, m("16,58"));
    EXPECT_EQ(g1.mediaUnitario, m("298,5157"));
    EXPECT_EQ(b.linhas.front().lote, QStringLiteral("1 / 1"));

    p.reciboUnico = true;
    const ResultadoB u = CalculaB(linhas, acertos, p, false);
    ASSERT_EQ(u.grupos.size(), 1u);
    EXPECT_EQ(u.grupos.at(0).liquido, g1.liquido + g2.liquido);
    EXPECT_EQ(u.grupos.at(0).funrural, m("1733,65"));
    EXPECT_EQ(u.linhas.front().lote, QStringLiteral("1"));
}

TEST_F(CalculoAcerto, LayoutBLeavesOutRenderingAndRowsWithoutTheFlagUnlessAsked) {
    linhas.push_back(linha(102, 2, "100", "100", "G", true));
    linhas.push_back(linha(102, 1, "50", "100", "", std::nullopt));
    EXPECT_EQ(CalculaB(linhas, acertos, p, false).linhas.size(), 3u);
    p.graxaria = true;
    EXPECT_EQ(CalculaB(linhas, acertos, p, false).linhas.size(), 5u);
}

TEST_F(CalculoAcerto, ContractPriceBuildUpAndArrobaWeightedMeans) {
    // 300 + 2 % funrural surcharge + 5 as a value.
    const Money base = ValorBaseContrato(m("300"), m("2"), m("5"), QStringLiteral("V"));
    EXPECT_EQ(base, m("311"));
    EXPECT_EQ(ValorBaseContrato(std::nullopt, m("2"), m("5"), QStringLiteral("V")), Money());
    EXPECT_EQ(ValorBaseContrato(m("100"), Money(), m("10"), QStringLiteral("P")), m("110"));
    // A percentage term adjustment is of the male base value, as the lot prices
    // and the contract price take it: 300 + 6 + 15, never 5 % of 306.
    EXPECT_EQ(ValorBaseContrato(m("300"), m("2"), m("5"), QStringLiteral("P")), m("321"));

    std::vector<LinhaPreco> ls{linha(101, 10, "2500", "0")};
    ls[0].bonusDesconto = m("3");  // % of the base value
    ls[0].acrescimoHabilitacao = m("4");
    ls[0].tipoAcrescimo = QStringLiteral("V");
    ls[0].descontoClasse = m("1,5");
    ls[0].tipoDescontoClasse = QStringLiteral("P");
    ls[0].descontoTipificacao = m("2");
    ls.push_back(linha(101, 5, "1500", "0"));
    const ResultadoB c = CalculaB(ls, acertos, p, true, base);
    // 311 + 9,33 + 4 = 324,33; less 1,5 % and 2 % of it = 312,98 the arroba.
    EXPECT_EQ(c.linhas[0].valorNegociado, m("324,33"));
    EXPECT_EQ(c.linhas[0].valorAcerto, m("312,98"));
    EXPECT_EQ(c.linhas[0].valorTotal, m("52163,3333"));
    EXPECT_EQ(c.linhas[1].valorAcerto, m("311"));
    // A class discount as a value is taken as an amount.
    ls[1].descontoClasse = m("6,5");
    ls[1].tipoDescontoClasse = QStringLiteral("V");
    EXPECT_EQ(CalculaB(ls, acertos, p, true, base).linhas[1].valorAcerto, m("304,5"));
    // Means over 166,67 @ and 100 @.
    const TotaisGrupo& g = c.grupos.at(0);
    EXPECT_EQ(g.mediaBase, m("311"));
    EXPECT_EQ(g.mediaNegociado, m("319,33"));
    EXPECT_EQ(g.mediaBonus, m("5,83"));
    EXPECT_EQ(g.mediaHabilitacao, m("2,5"));
}

TEST(CalculoAcertoRegras, ProducerInvoiceBoxComparesInvoicesWithTheGrossValue) {
    struct Caso {
        std::optional<Money> notas;
        const char* bruto;
        const char* valor;
        const char* diferenca;
    } casos[] = {
        {std::nullopt, "1500,5", "0,00", "1.500,50 (Complemento)"},  // no invoices: 0, never an empty amount
        {m("1000"), "1000", "1.000,00", "0,00 (Complemento)"},
        {m("1200"), "1000", "1.200,00", "200,00 (Devolução)"},
        {m("800"), "1000", "800,00", "200,00 (Complemento)"},
    };
    for (const auto& c : casos) {
        const QuadroNotas q = QuadroNotasProdutor(QStringLiteral("12, 13"), c.notas, m(c.bruto));
        EXPECT_EQ(FormataFM(q.valorNotas), QString::fromUtf8(c.valor)) << c.bruto;
        EXPECT_EQ(q.diferenca, QString::fromUtf8(c.diferenca)) << c.bruto;
    }
}

}  // namespace
}  // namespace korva::purchase::acerto
