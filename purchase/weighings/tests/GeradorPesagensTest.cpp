/*
 * Tests the weighing generator from its rounding rule up to whole runs against a database. The
 * first tests check MeioQuilo and SorteiaCabeca by themselves; the Gerador fixture then runs
 * Executa and Desfaz on an empty lot and on one that has weighings from the scale. Each run takes
 * scripted draws and answers queued beforehand in the order the questions come, and the tests read
 * the rows back to see what was written. Queued answers and the expected number of heads must be
 * set before the call that uses them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "purchase/weighings/GeradorPesagens.h"
#include "purchase/weighings/tests/PesagensTeste.h"

namespace korva::purchase::weighings::teste {
namespace {

using korva::ui::Button;

// Rounding goes upwards in half-kilogram steps: 92.01 and 92.3 give 92.5, and 92.51 gives 93.
// Values already on a step, such as 92.5, do not move.
TEST(MeioQuiloTest, FractionsGoToTheHalfOrTheNextKilogram) {
    const struct {
        double bruto, escrito;
    } casos[] = {{92.3, 92.5},
                 {92.7, 93},
                 {92.0, 92},
                 {92.5, 92.5},
                 {92.51, 93},
                 {92.01, 92.5},
                 // a binary remainder of a whole kilogram stays whole
                 {80.7 + 0.3, 81},
                 {0.1 + 0.2, 0.5}};
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(MeioQuilo(c.bruto), c.escrito) << c.bruto;
}

// The two draws of a head on a fixed source: what is asked and the unrounded values.
TEST(SorteiaCabecaTest, HalfAAndHalfBFollowTheirFormulasOnTheUnroundedDraws) {
    const Faixa f = FaixaDaMedia(100);
    EXPECT_DOUBLE_EQ(f.minimo, 80);
    EXPECT_DOUBLE_EQ(f.maximo, 120);
    // Half A is the minimum plus a tenth of a kilogram per unit drawn: 80 + 12.3 = 92.3. Half B
    // adds hundredths to that: 92.3 + 0.91 = 93.21. The last case shows that B starts from the
    // unrounded A: 92.7 + 0.30 stays 93.0, while starting from the rounded 93 would give 93.3 and
    // then 93.5.
    const struct {
        int sorteioA, sorteioB;
        int pedidoB;
        double brutoA, brutoB, pesoA, pesoB;
    } casos[] = {
        {123, 91, 92, 92.3, 93.21, 92.5, 93.5},
        {0, 0, 80, 80.0, 80.0, 80.0, 80.0},
        {359, 114, 115, 115.9, 117.04, 116.0, 117.5},  // the top of both ranges
        {127, 30, 92, 92.7, 93.0, 93.0, 93.0},
    };
    for (const auto& c : casos) {
        FonteRoteirizada r{c.sorteioA, c.sorteioB};
        const Cabeca k = SorteiaCabeca(f, r);
        // The bound of the second draw is half A without its fraction, 92 for 92.3, so it can be
        // checked only if A was drawn first.
        ASSERT_EQ(r.pedidos, (std::vector<int>{360, c.pedidoB}));
        EXPECT_NEAR(k.brutoA, c.brutoA, 1e-9);
        EXPECT_NEAR(k.brutoB, c.brutoB, 1e-9);
        EXPECT_DOUBLE_EQ(k.pesoA, c.pesoA);
        EXPECT_DOUBLE_EQ(k.pesoB, c.pesoB);
    }
}

// With real random draws only limits can be tested. The highest A is 80 + 35.9 = 115.9, not the
// band's maximum of 120, and B stays less than 1 % above A because its draw is below A's whole
// kilograms.
TEST(SorteiaCabecaTest, ClockSourceStaysInsideTheBandInHalfKilogramSteps) {
    auto r = FonteAleatoriaDoRelogio();
    const Faixa f = FaixaDaMedia(100);
    for (int i = 0; i < 2000; ++i) {
        const Cabeca k = SorteiaCabeca(f, *r);
        ASSERT_GE(k.brutoA, 80.0);
        ASSERT_LE(k.brutoA, 115.9 + 1e-9);
        ASSERT_GE(k.brutoB, k.brutoA);
        ASSERT_LT(k.brutoB, k.brutoA * 1.01);
        // Twice a weight in half-kilogram steps is a whole number, so no fraction may remain.
        ASSERT_DOUBLE_EQ(std::fmod(k.pesoA * 2, 1.0), 0.0);
        ASSERT_DOUBLE_EQ(std::fmod(k.pesoB * 2, 1.0), 0.0);
    }
}

class Gerador : public PesagensTeste {
protected:
    // Ready-made input for a run: species 1, a fixed start of the slaughter and, unless told
    // otherwise, an average of 100. Tests change only what they are about.
    ParametrosGeracao parametros(qint64 lote, double cabecas, double media = 100) {
        ParametrosGeracao p;
        p.lote = lote;
        p.cabecas = cabecas;
        p.media = media;
        p.especie = 1;
        p.inicioAbate = QDateTime(QDate(2025, 6, 10), QTime(6, 30));
        return p;
    }
    // The members stand in the order of the SELECT in linhas(), which fills them by position;
    // change both together.
    struct Linha {
        qint64 id, c1, c2;
        double p1, p2;
        qint64 classe, qualidade, tipificacao;
        std::string origem;
    };
    std::vector<Linha> linhas(qint64 lote) {
        std::vector<Linha> out;
        db::Cursor c = db->query(
            "SELECT ID_CARCACA_PESAGEM, CARCACA1, CARCACA2, PESO1, PESO2, ID_CLASSIFICACAO_PESAGEM, "
            "ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO, ORIGEM FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = "
            ":L ORDER BY ID_CARCACA_PESAGEM",
            {{"L", id(lote)}});
        while (c.next())
            out.push_back({c.value(0).toInt(), c.value(1).toInt(), c.value(2).toInt(), c.value(3).toDouble(),
                           c.value(4).toDouble(), c.value(5).toInt(), c.value(6).toInt(), c.value(7).toInt(),
                           c.value(8).toText()});
        return out;
    }
};

TEST_F(Gerador, TenHeadsOnAnEmptyLotAreNumberedClassedForTheCompanyAndThreeLightestTakeTheOtherQualities) {
    previstas(10);
    // Half A spans both classes: 80 + 0..35.9 per draw, half B a little above.
    FonteRoteirizada r{0, 0, 359, 0, 100, 0, 50, 0, 300, 0, 200, 0, 10, 0, 250, 0, 150, 0, 359, 0};
    GeradorPesagens g(*db, r);
    ui.answer(Button::Yes);
    ASSERT_EQ(g.Executa(parametros(loteVazio, 10)), GeradorPesagens::Resultado::Gerado);
    EXPECT_EQ(ui.lastMessage(), "Processamento Concluído com Sucesso! ");
    const auto l = linhas(loteVazio);
    ASSERT_EQ(l.size(), 10u);
    std::vector<std::pair<double, qint64>> porPesoB;
    for (std::size_t i = 0; i < l.size(); ++i) {
        EXPECT_EQ(l[i].c1, static_cast<qint64>(2 * i + 1));
        EXPECT_EQ(l[i].c2, static_cast<qint64>(2 * i + 2));
        EXPECT_EQ(l[i].origem, "M");
        EXPECT_EQ(l[i].tipificacao, 54);
        // The limit belongs to the upper class. The draw of 200 gives 100 + 100 = 200 and class
        // 9102; the draw of 100 gives 90 + 90 = 180 and class 9101.
        EXPECT_EQ(l[i].classe, l[i].p1 + l[i].p2 < 200 ? 9101 : 9102) << l[i].p1 + l[i].p2;
        porPesoB.emplace_back(l[i].p2, l[i].id);
    }
    EXPECT_EQ(g.ChavesCriadas().size(), 10u);
    // Sorted by half B, with the key deciding ties. The lightest are 80, 81 and 85, from the
    // first, seventh and fourth heads; they are 30 % of ten heads and take qualities 1, 2 and 25
    // in that order.
    std::sort(porPesoB.begin(), porPesoB.end());
    // Qualities other than 24 in key order: 1, 2, 25.
    const qint64 esperadas[] = {1, 2, 25, 24, 24, 24, 24, 24, 24, 24};
    for (std::size_t i = 0; i < porPesoB.size(); ++i)
        EXPECT_EQ(one("SELECT ID_QUALIDADE_CARCACA FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM = :K",
                      {{"K", id(porPesoB[i].second)}})
                      .toInt(),
                  esperadas[i]);
    EXPECT_EQ(one("SELECT DATA_INICIO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 9001").toDateTime(),
              db::DateTime::fromParts(2025, 6, 10, 6, 30));
}

// A single head skips both the draw and the rounding: 97.35 is stored as typed, where MeioQuilo
// would make it 97.5. The two halves add up to 194.7, below 200, hence class 9101.
TEST_F(Gerador, OneHeadIsTheAverageAsTypedWithoutDrawing) {
    previstas(1);
    FonteRoteirizada r;
    r.falhaApos = 0;  // any draw fails
    GeradorPesagens g(*db, r);
    ui.answer(Button::Yes);
    ASSERT_EQ(g.Executa(parametros(loteVazio, 1, 97.35)), GeradorPesagens::Resultado::Gerado);
    const auto l = linhas(loteVazio);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_DOUBLE_EQ(l[0].p1, 97.35);
    EXPECT_DOUBLE_EQ(l[0].p2, 97.35);
    EXPECT_EQ(l[0].classe, 9101);
}

TEST_F(Gerador, AddingContinuesTheNumbersAndLeavesTheScalesWeighingsAsTheyWere) {
    const qint64 existentes = conta(loteBalanca);
    // The higher number is put in CARCACA1, so the new ones start at 41 only if both columns are
    // searched for the highest.
    db->execute("UPDATE KORVA_PEC.CARCACA_PESAGEM SET CARCACA1 = 40, CARCACA2 = 39 WHERE ID_LOTE_ABATE = :L",
                {{"L", id(loteBalanca)}});
    const auto daBalanca = linhas(loteBalanca);
    // Leaves room for exactly the five heads to be added.
    previstas(static_cast<int>(existentes) + 5);
    FonteRoteirizada r;
    GeradorPesagens g(*db, r);
    ui.answer(Button::Yes).answer(Button::No);  // generate, do not overwrite
    ASSERT_EQ(g.Executa(parametros(loteBalanca, 5)), GeradorPesagens::Resultado::Gerado);
    EXPECT_EQ(ui.messages().at(1), "Já existem Pesagens para o Lote selecionado, deseja substituí-las?");
    db::Cursor c = db->query(
        "SELECT CARCACA1, CARCACA2 FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L AND ORIGEM = 'M' ORDER BY "
        "ID_CARCACA_PESAGEM",
        {{"L", id(loteBalanca)}});
    // Five weighings with two numbers each, 41 and 42 up to 49 and 50; the check after the loop
    // makes sure there is no sixth.
    for (int n = 41; n < 51; n += 2) {
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.value(0).toInt(), n);
        EXPECT_EQ(c.value(1).toInt(), n + 1);
    }
    EXPECT_FALSE(c.next());
    // The quality spread (5 * 30 % = 1 head) takes the lot's lightest half B, whatever its origin;
    // the scale's weights stay and no other scale row changes quality.
    const qint64 maisLeve = one("SELECT ID_CARCACA_PESAGEM FROM (SELECT ID_CARCACA_PESAGEM FROM "
                                "KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L ORDER BY PESO2, "
                                "ID_CARCACA_PESAGEM) WHERE ROWNUM = 1",
                                {{"L", id(loteBalanca)}})
                                .toInt();
    const auto depois = linhas(loteBalanca);
    for (const auto& d : depois) {
        if (d.id == maisLeve) {
            EXPECT_EQ(d.qualidade, 1);
        }
        for (const auto& a : daBalanca) {
            if (a.id != d.id) continue;
            EXPECT_DOUBLE_EQ(d.p1, a.p1);
            if (d.id != maisLeve) {
                EXPECT_EQ(d.qualidade, a.qualidade) << d.id;
            }
        }
    }
}

TEST_F(Gerador, OverwritingRefusesPastTheExpectedHeadsAndRewritesTheLastWeighingForTheExtraHeads) {
    // Ten weighings of the scale, numbered 5..24.
    const auto todas = linhas(loteBalanca);
    ASSERT_GE(todas.size(), 10u);
    // The rows come in key order, so deleting the keys above the tenth leaves exactly ten.
    db->execute("DELETE FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L AND ID_CARCACA_PESAGEM > :K",
                {{"L", id(loteBalanca)}, {"K", id(todas[9].id)}});
    ASSERT_EQ(conta(loteBalanca), 10);
    db->execute(
        "UPDATE KORVA_PEC.CARCACA_PESAGEM SET CARCACA1 = CARCACA1 + 4, CARCACA2 = CARCACA2 + 4 WHERE "
        "ID_LOTE_ABATE = :L",
        {{"L", id(loteBalanca)}});
    // The start date is emptied so that temInicio can tell a refused run, which must not set it,
    // from a completed one.
    db->execute("UPDATE KORVA_PEC.LOTE_ABATE SET DATA_INICIO = NULL WHERE ID_LOTE_ABATE = :L",
                {{"L", id(loteBalanca)}});
    const auto antes = linhas(loteBalanca);

    previstas(12);
    FonteRoteirizada r;
    GeradorPesagens g(*db, r);
    ui.answer(Button::Yes).answer(Button::Yes);
    // The same twelve heads are refused with 12 expected and accepted further down with 14. The
    // refusal comes before any draw and before the start date is written.
    EXPECT_EQ(g.Executa(parametros(loteBalanca, 12)), GeradorPesagens::Resultado::CabecasExcedidas);
    EXPECT_EQ(ui.lastMessage(), "Valor ultrapassa a Quantidade de Cabeças existente no Lote!");
    EXPECT_TRUE(r.pedidos.empty());
    EXPECT_FALSE(temInicio(loteBalanca));

    previstas(14);
    ui.answer(Button::Yes).answer(Button::Yes);
    ASSERT_EQ(g.Executa(parametros(loteBalanca, 12)), GeradorPesagens::Resultado::Gerado);
    // The number of weighings stays: the two extra heads rewrite the last weighing twice more.
    const auto depois = linhas(loteBalanca);
    ASSERT_EQ(depois.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(depois[i].id, antes[i].id);
        EXPECT_EQ(depois[i].origem, "B");
        // Heads ten, eleven and twelve all write to the tenth row, so the twelfth is what remains:
        // 2 * 11 + 5 = 27, and 28. The first row keeps 5 and 6.
        const std::size_t cabeca = i < 9 ? i : 11;  // the last one holds the twelfth head's numbers
        EXPECT_EQ(depois[i].c1, static_cast<qint64>(2 * cabeca + 5)) << i;  // from the first's 6 - 2
        EXPECT_EQ(depois[i].c2, static_cast<qint64>(2 * cabeca + 6));
    }
    // Rewriting makes no new keys, so a run of this kind leaves nothing for Desfaz to delete.
    EXPECT_TRUE(g.ChavesCriadas().empty());
    // Twelve heads with two draws each. The source is shared with the refused run, so the exact
    // count also shows that run drew nothing.
    EXPECT_EQ(r.pedidos.size(), 24u);  // every head drawn
    EXPECT_TRUE(temInicio(loteBalanca));
}

// Covers each way out before writing. Incomplete parameters are refused without a question, so
// those cases queue no answer. After a no, the question itself is still the last message. Eleven
// heads are one more than the ten expected, and ten are accepted in the test on the empty lot.
TEST_F(Gerador, RefusalsAndANoWriteNothing) {
    previstas(10);
    const struct {
        const char* caso;
        double cabecas, media;
        qint64 especie;
        std::vector<Button> respostas;
        GeradorPesagens::Resultado esperado;
        const char* mensagem;
    } casos[] = {
        {"no heads", 0, 100, 1, {}, GeradorPesagens::Resultado::SemParametros, "É necessário informar os parâmetros!"},
        {"no average", 5, 0, 1, {}, GeradorPesagens::Resultado::SemParametros, "É necessário informar os parâmetros!"},
        {"no species",
         5,
         100,
         0,
         {},
         GeradorPesagens::Resultado::SemParametros,
         "É necessário informar os parâmetros!"},
        {"said no",
         5,
         100,
         1,
         {Button::No},
         GeradorPesagens::Resultado::Cancelado,
         "Deseja Gerar Pesagens para o Lote selecionado?"},
        {"too many heads",
         11,
         100,
         1,
         {Button::Yes},
         GeradorPesagens::Resultado::CabecasExcedidas,
         "Valor ultrapassa a Quantidade de Cabeças existente no Lote!"},
    };
    for (const auto& c : casos) {
        FonteRoteirizada r;
        GeradorPesagens g(*db, r);
        for (Button b : c.respostas) ui.answer(b);
        auto p = parametros(loteVazio, c.cabecas, c.media);
        p.especie = c.especie;
        EXPECT_EQ(g.Executa(p), c.esperado) << c.caso;
        EXPECT_EQ(ui.lastMessage(), QString::fromUtf8(c.mensagem)) << c.caso;
        EXPECT_EQ(conta(loteVazio), 0) << c.caso;
        EXPECT_FALSE(temInicio(loteVazio)) << c.caso;
    }
}

// Two heads have already been drawn when the source fails. The whole run must be undone: no rows,
// no start date, no open transaction, and no keys left that a later Desfaz could act on.
TEST_F(Gerador, AFailureMidRunLeavesNoWeighingAndNoStartDate) {
    previstas(10);
    FonteRoteirizada r;
    r.falhaApos = 5;  // the third head's first draw
    GeradorPesagens g(*db, r);
    ui.answer(Button::Yes);
    EXPECT_THROW(g.Executa(parametros(loteVazio, 10)), db::DbError);
    EXPECT_EQ(conta(loteVazio), 0);
    EXPECT_FALSE(temInicio(loteVazio));
    EXPECT_FALSE(db->inTransaction());
    EXPECT_TRUE(g.ChavesCriadas().empty());
}

TEST_F(Gerador, UndoDeletesOnlyTheLastRunsKeysNeverTheScales) {
    const qint64 balanca = conta(loteBalanca);
    previstas(static_cast<int>(balanca) + 10);
    FonteRoteirizada r;
    GeradorPesagens g(*db, r);
    ui.answer(Button::Yes).answer(Button::No);
    ASSERT_EQ(g.Executa(parametros(loteBalanca, 3)), GeradorPesagens::Resultado::Gerado);
    ui.answer(Button::Yes).answer(Button::No);
    ASSERT_EQ(g.Executa(parametros(loteBalanca, 4)), GeradorPesagens::Resultado::Gerado);
    // The second run replaces the list of created keys, so it holds 4 and not 3 + 4 = 7.
    const auto criadas = g.ChavesCriadas();
    ASSERT_EQ(criadas.size(), 4u);

    ui.answer(Button::No);
    // A no returns false and deletes nothing: the scale's rows and all seven generated ones are
    // still there.
    EXPECT_FALSE(g.Desfaz(loteBalanca, 10, 1));
    EXPECT_EQ(conta(loteBalanca), balanca + 7);

    // Ten heads asked: the four keys of the last run go, the first run's three and the scale's stay.
    ui.answer(Button::Yes);
    EXPECT_TRUE(g.Desfaz(loteBalanca, 10, 1));
    EXPECT_EQ(ui.lastMessage(), "Processamento Concluído com Sucesso! ");
    EXPECT_EQ(conta(loteBalanca, "ORIGEM = 'B'"), balanca);
    EXPECT_EQ(conta(loteBalanca, "ORIGEM = 'M'"), 3);
    for (qint64 k : criadas) EXPECT_EQ(conta(loteBalanca, "ID_CARCACA_PESAGEM = " + std::to_string(k)), 0);

    ui.answer(Button::Yes);
    // The list of keys was used up by the first undo, so the second deletes nothing. It still
    // returns true: the result tells that the user agreed, not that rows were removed.
    EXPECT_TRUE(g.Desfaz(loteBalanca, 10, 1));
    EXPECT_EQ(ui.lastMessage(), "Não há pesagens geradas nesta execução para desfazer.");
    EXPECT_EQ(conta(loteBalanca), balanca + 3);
}

}  // namespace
}  // namespace korva::purchase::weighings::teste
