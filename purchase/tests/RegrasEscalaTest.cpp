// The schedule rules over plain values: rescheduling checks in the order the
// user meets them, the forecast's accepted statuses, the move buttons.
#include <gtest/gtest.h>

#include "purchase/RegrasEscala.h"

namespace korva::purchase {
namespace {

// Checks the schedule rules as plain functions, with no window or database. The Recusa functions
// return an optional message: no value means the step is allowed, a value is the text that refuses
// it. Most tests walk a table of cases and compare the exact text, so they also fix which rule
// speaks first when several are broken. Today is passed in as this fixed date, which keeps the
// date cases independent of the day they run.
const QDate kHoje(2026, 12, 17);

TEST(RegrasEscala, ReschedulingDatesCheckedInTurn) {
    struct Caso {
        QDate abate, embarque;
        const char* recusa;  // nullptr: allowed
    };
    // The row with both dates empty expects the slaughter message, so that date is checked before
    // the shipping date.
    const Caso casos[] = {
        {{}, kHoje, "É obrigatório informar a Nova Data de Abate!"},
        {kHoje.addDays(-1), kHoje, "A Nova Data de Abate não pode ser menor que HOJE!"},
        {kHoje, {}, "É obrigatório informar a Data Embarque!"},
        {kHoje.addDays(3), kHoje.addDays(-1), "A Data Embarque não pode ser menor que HOJE!"},
        {{}, {}, "É obrigatório informar a Nova Data de Abate!"},
        {kHoje, kHoje, nullptr},  // today is allowed for both
        {kHoje.addDays(10), kHoje.addDays(9), nullptr},
    };
    for (const auto& c : casos) {
        const auto r = RecusaDatasReprogramacao(c.abate, c.embarque, kHoje);
        // An acceptance where a refusal was expected turns into the text "(aceita)", so the
        // comparison fails with a readable value.
        if (c.recusa)
            EXPECT_EQ(r.value_or("(aceita)").toStdString(), c.recusa) << c.abate.toString().toStdString();
        else
            EXPECT_FALSE(r) << r->toStdString();
    }
}

TEST(RegrasEscala, ReschedulingOrderStateRefusesStartedSlaughterAndAcceptedFutures) {
    const QString iniciado = "Operação não permitida! O Abate da Ordem de Compra já foi iniciado!";
    const QString futuro = "Operação não permitida! A Negociação Mercado Futuro já foi aceita pelo produtor!";
    struct Caso {
        OrdemReprogramada o;
        QString recusa;
    };
    // The second row breaks both rules and expects the started slaughter to win. The last four
    // each change one condition of the futures refusal, and each change alone lifts it.
    const Caso casos[] = {
        {{.abateIniciado = true}, iniciado},
        {{.abateIniciado = true, .aceiteNegociacaoFutura = true, .mercadoFuturo = true, .situacaoMercadoFuturo = "A"},
         iniciado},
        {{.aceiteNegociacaoFutura = true, .mercadoFuturo = true, .situacaoMercadoFuturo = "A"}, futuro},
        // Accepted futures only count where the company uses the producer's acceptance.
        {{.aceiteNegociacaoFutura = false, .mercadoFuturo = true, .situacaoMercadoFuturo = "A"}, {}},
        {{.aceiteNegociacaoFutura = true, .mercadoFuturo = true, .situacaoMercadoFuturo = "R"}, {}},
        {{.aceiteNegociacaoFutura = true, .mercadoFuturo = true, .situacaoMercadoFuturo = "P"}, {}},
        {{.aceiteNegociacaoFutura = true, .mercadoFuturo = false, .situacaoMercadoFuturo = "A"}, {}},
    };
    // An allowed case holds an empty QString, the same value that value_or gives when there is no
    // refusal.
    for (const auto& c : casos) EXPECT_EQ(RecusaOrdemReprogramacao(c.o).value_or(QString()), c.recusa);
}

TEST(RegrasEscala, ForecastClosesOnlyWhenEveryOrderIsClosedApprovedReceivedOrCancelled) {
    const QString semOrdem = "Não possui ordem de compra para esta data informada!";
    const QString pendente = "É Necessário que todas as Ordens de Compra estejam fechadas, aprovadas ou recebidas! ";
    struct Caso {
        QStringList situacoes;
        QString recusa;
    };
    // An empty list has its own refusal, and one pending order is enough to block a closed one
    // beside it. Cancelled orders count as settled, even when alone.
    const Caso casos[] = {
        {{}, semOrdem},     {{"FE", "PE"}, pendente},
        {{"AC"}, pendente},  // a calculated settlement is not among the accepted
        {{"CA"}, {}},       {{"AP", "FE", "RE", "CA"}, {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RecusaFechamentoPrevisao(c.situacoes).value_or(QString()), c.recusa)
            << c.situacoes.join(',').toStdString();

    const QString fechada = "Não é permitido reabrir a previsão de abate, pois a escala já está fechada! ";
    // The first argument tells whether the date has orders, the second whether the schedule is
    // already closed.
    EXPECT_EQ(RecusaReaberturaPrevisao(true, true).value_or(QString()), fechada);
    EXPECT_EQ(RecusaReaberturaPrevisao(false, false).value_or(QString()), semOrdem);
    EXPECT_FALSE(RecusaReaberturaPrevisao(true, false));
}

TEST(RegrasEscala, MovesNeedLotsAndUnderTheClosingRuleNoWeighedCarcass) {
    EXPECT_FALSE(MovimentaEscalaPermitido(true, 0, 0));
    // The last count matters only when the second argument is on: 12 passes with 0 there, while a
    // single one is refused with 1.
    EXPECT_TRUE(MovimentaEscalaPermitido(false, 0, 12));
    EXPECT_TRUE(MovimentaEscalaPermitido(false, 1, 0));
    EXPECT_FALSE(MovimentaEscalaPermitido(false, 1, 1));
}

}  // namespace
}  // namespace korva::purchase
