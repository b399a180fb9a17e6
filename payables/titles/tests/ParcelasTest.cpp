/*
 * Checks how further instalments are made from an existing title, first the pure rules and then
 * the whole generation against the database. Numbers, due dates and cost shares are each computed
 * by a function of their own, tested here without a database. GeraParcelas then has to bring them
 * together: it stores the new titles with their costs, runs the caller's check for each one and
 * stops at the first number already in use.
 */
#include <gtest/gtest.h>

#include "frame/Excecoes.h"
#include "titles/U_GerarParcelasContasPagar.h"
#include "titles/tests/TitulosFixture.h"

namespace korva::payables::teste {
namespace {

using db::Value;
using korva::Money;

TEST(Parcelas, Numbering) {
    // The last number is counted up and a "/total" after it is kept, so "NF10/2/6" gives NF10-3/6.
    // With a single slash the number after it is the counter: "12/34" gives 12-35. A suffix that
    // is no number starts at 1, an empty one at 2, and leading zeros are lost.
    const std::pair<const char*, QStringList> casos[] = {
        {"123-1", {"123-2", "123-3", "123-4"}},
        {"NF10/2/6", {"NF10-3/6", "NF10-4/6"}},
        {"NF/2/6", {"NF-3/6"}},
        {"7-A", {"7-1"}},
        {"7-01", {"7-2"}},
        {"12/34", {"12-35"}},
        {"123-", {"123-2"}},
        {"123", {"-124"}},
    };
    for (const auto& [numero, esperado] : casos)
        EXPECT_EQ(NumerosParcelas(QString::fromUtf8(numero), static_cast<int>(esperado.size())), esperado) << numero;
}

TEST(Parcelas, DueDatesOfTheThreeModes) {
    struct Caso {
        ModoVencimento modo;
        QDate base;
        int quantidade;
        QList<QDate> esperado;
    };
    // Fixed-day dates are worked out from the base, not from the previous date: 30 January 2024
    // gives 29 February and then 30 March again. A base on the last day of its month stays on
    // month ends, so 28 February 2025 leads to 31 March. The day projection adds 30, 60 and 90
    // days.
    const Caso casos[] = {
        {ModoVencimento::ProjecaoDias,
         QDate(2025, 1, 10),
         3,
         {QDate(2025, 2, 9), QDate(2025, 3, 11), QDate(2025, 4, 10)}},
        {ModoVencimento::DiaFixo, QDate(2025, 1, 31), 3, {QDate(2025, 2, 28), QDate(2025, 3, 31), QDate(2025, 4, 30)}},
        {ModoVencimento::DiaFixo, QDate(2025, 2, 28), 2, {QDate(2025, 3, 31), QDate(2025, 4, 30)}},
        {ModoVencimento::DiaFixo, QDate(2024, 1, 30), 2, {QDate(2024, 2, 29), QDate(2024, 3, 30)}},
        {ModoVencimento::DataFixa, QDate(2025, 5, 5), 2, {QDate(2025, 5, 5), QDate(2025, 5, 5)}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(VencimentosParcelas(c.modo, c.base, 30, c.quantidade), c.esperado) << c.base.toString().toStdString();
}

TEST(Parcelas, CostCopyPutsTheDifferenceOnTheLastRowOrScalesWhenItWouldGoNegative) {
    auto m = [](std::initializer_list<double> v) {
        std::vector<Money> out;
        for (double d : v) out.push_back(Money::fromDouble(d));
        return out;
    };
    // The difference is -200, which would take the last row from 100 to -100, so both rows are
    // halved instead.
    EXPECT_EQ(EscalaCustos(m({300, 100}), Money::fromUnits(200)), m({150, 50}));
    // The last row absorbs the difference, up or down, the others stay.
    EXPECT_EQ(EscalaCustos(m({600, 400}), Money::fromUnits(900)), m({600, 300}));
    EXPECT_EQ(EscalaCustos(m({600, 400}), Money::fromUnits(1200)), m({600, 600}));
    // Exactly zero is still accepted on the last row; scaling starts only below it.
    EXPECT_EQ(EscalaCustos(m({600, 400}), Money::fromUnits(600)), m({600, 0}));
    // Below zero the rows are scaled instead.
    EXPECT_EQ(EscalaCustos(m({100, 100, 100}), Money::fromUnits(100)), m({33.33, 33.33, 33.34}));
    // A last row that would come to nothing is folded into the largest one.
    EXPECT_EQ(EscalaCustos(m({999.99, 0.01}), Money::fromCents(1)), m({0.01, 0}));
}

class Geracao : public TitulosFixture {
protected:
    void SetUp() override {
        TitulosFixture::SetUp();
        titulo({.chave = 1, .valor = 333.33});
        // No WHERE is needed, as the fixture has a single title. It is one instalment of 333.33
        // from a note worth 1000, so two more cannot both repeat that value.
        sql("UPDATE KORVA_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'NF9-1', ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = 9");
        sql("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL, ORIGEM) VALUES (9, 1000, 'M')");
        sql("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES ('3.1', 'Frete')");
        sql("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
            "VALOR) VALUES (101, 1, '3.1', 200)");
        sql("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
            "VALOR) VALUES (102, 1, '3.1', 133.33)");
    }
    std::string linha(std::int64_t chave) {
        return um("SELECT NUMERO_TITULO || ' ' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') || ' ' || VALOR || ' ' || "
                  "ORIGEM || ' ' || CODIGO_EMPRESA_LOCAL FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = "
                  ":K",
                  {{"K", chave}})
            .toText();
    }
};

TEST_F(Geracao, LastInstalmentOfANoteTakesWhatTheNoteLacksAndCostsFollow) {
    PedidoParcelas p;
    p.quantidade = 2;
    p.base = QDate(2025, 7, 1);
    int verificacoes = 0;
    // The callback stands for the caller's check and must run once for each instalment, hence two
    // calls.
    const auto r = GeraParcelas(1, p, [&] { ++verificacoes; });
    ASSERT_EQ(r.geradas.size(), 2u);
    EXPECT_TRUE(r.concluido);
    EXPECT_EQ(verificacoes, 2);
    EXPECT_EQ(linha(r.geradas[0]), "NF9-2 31/07/2025 333,33 M 1");
    // The last instalment closes the note: 1000 - 333.33 - 333.33 = 333.34. Its date is 60 days
    // after the base, 1 July.
    EXPECT_EQ(linha(r.geradas[1]), "NF9-3 30/08/2025 333,34 M 1");
    EXPECT_EQ(ui.lastMessage().toStdString(), "Parcelas geradas com sucesso !");
    // The last one's costs are scaled to its value, the cent on the last row.
    EXPECT_EQ(um("SELECT SUM(VALOR) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K",
                 {{"K", r.geradas[1]}})
                  .toMoney(),
              Money::fromCents(33334));
    EXPECT_EQ(um("SELECT USUARIO_CRIACAO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K",
                 {{"K", r.geradas[0]}})
                  .toText(),
              "JOANA");
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(Geracao, ForecastCountAndDuplicateStops) {
    PedidoParcelas p;
    p.base = QDate(2025, 7, 1);
    p.quantidade = 0;
    EXPECT_THROW(GeraParcelas(1, p), korva::Abort);
    EXPECT_EQ(ui.lastMessage().toStdString(), "Digite a quantidade de parcelas !");

    p.quantidade = 1;
    p.previsao = true;
    EXPECT_THROW(GeraParcelas(1, p), korva::Abort);
    EXPECT_EQ(ui.lastMessage().toStdString(), "É necessário informar a Empresa Local!  ");
    // A forecast needs a company of its own. The stored title takes it, along with origin P, and
    // in fixed-date mode it falls due on the base date itself.
    p.empresaLocal = 2;
    p.emissao = QDate(2025, 6, 1);
    p.modo = ModoVencimento::DataFixa;
    const auto previsto = GeraParcelas(1, p);
    ASSERT_EQ(previsto.geradas.size(), 1u);
    EXPECT_EQ(linha(previsto.geradas[0]), "NF9-2 01/07/2025 333,33 P 2");

    // NF9-2 exists now: a second run stops at once, keeping what it had stored.
    p.previsao = false;
    p.quantidade = 3;
    ui.calls.clear();
    // A duplicate ends the run with a message and a result marked as not finished, whereas a
    // refusal by the callback throws Abort out of GeraParcelas. The last call would also meet
    // NF9-2, yet it throws, so the callback runs before the duplicate check.
    const auto parado = GeraParcelas(1, p);
    EXPECT_TRUE(parado.geradas.empty());
    EXPECT_FALSE(parado.concluido);
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].text.toStdString(),
              "Operação não permitida! Já existe um título a pagar com este mesmo "
              "número, fornecedor, espécie e empresa!");
    // A distribution refused before an instalment stops the generation there.
    EXPECT_THROW(GeraParcelas(1, {.quantidade = 1, .base = QDate(2025, 7, 1)}, [] { throw korva::Abort(); }),
                 korva::Abort);
}

}  // namespace
}  // namespace korva::payables::teste
