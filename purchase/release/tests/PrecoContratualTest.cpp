// The contract price: its formulas, the indicator window over business days
// and its bound, the hedge allocations shared by orders, and the settlement
// release that stores the indicators with the order's flags in one go.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "db/Routines.h"
#include "purchase/release/LiberacaoFaturamento.h"
#include "purchase/release/PrecoContratual.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {
namespace {

using db::DateTime;
using db::Value;
using korva::ui::Button;

// Each row goes once through CalculaPrecoContratual, and the trailing columns hold the expected
// hedge weight, hedge mean, weight left to the indicators, base price, stored adjustment and
// settlement value. The inputs are plain values, so this test needs neither the database nor the
// fixture.
TEST(PrecoContratual, FormulasOfTheContractPrice) {
    // Type "V" adds 2.5 as an amount, while "P" in the next contract applies 2.0 as a percentage:
    // 250 becomes 250 * 1.02 = 255. The last field is the Funrural increase in percent of the
    // base, so 1.5 on a base of 300 gives the 4.5 seen in the expected sums.
    const ContratoVigente valor{1, 5, 2.5, "V", 1.5};
    const ContratoVigente percentual{1, 5, 2.0, "P", 0};
    struct Caso {
        const char* nome;
        double media, peso;
        std::vector<AlocacaoHedge> hedges;
        ContratoVigente contrato;
        const char* forma;
        double pesoContrato, mediaHedge, pesoIndicadores, base, ajuste, fatAcerto;
    };
    // The base is the mean of hedge and indicator prices weighted by arrobas. With 200 to price
    // and a hedge of 50 at 320, the other 150 take the indicator mean of 300: (320 * 50 + 300 *
    // 150) / 200 = 305. The settlement value is then 305 + 2.5 + 4.575 = 312.075. With no weight
    // at all the base is 0, not the indicator mean, and just the fixed adjustment of 2.5 is left.
    const Caso casos[] = {
        {"indicators only", 300, 120, {}, valor, "PR", 0, 0, 120, 300, 2.5, 300 + 2.5 + 4.5},
        {"no weighing and no hedge", 300, 0, {}, valor, "PR", 0, 0, 0, 0, 2.5, 2.5},
        {"hedges cover the whole weight",
         300,
         150,
         {{318.5, 100}, {311.2, 50}},
         valor,
         "PR",
         150,
         (318.5 * 100 + 311.2 * 50) / 150,
         0,
         (318.5 * 100 + 311.2 * 50) / 150,
         2.5,
         (318.5 * 100 + 311.2 * 50) / 150 * 1.015 + 2.5},
        {"weighted mean of both sources",
         300,
         200,
         {{320, 50}},
         valor,
         "PR",
         50,
         320,
         150,
         305,
         2.5,
         305 + 2.5 + 305 * 0.015},
        {"cash payment: no stored adjustment, still in the settlement value",
         300,
         100,
         {},
         valor,
         "VI",
         0,
         0,
         100,
         300,
         0,
         300 + 2.5 + 4.5},
        {"percentage adjustment", 250, 10, {}, percentual, "PR", 0, 0, 10, 250, 2.0, 255},
    };
    // The indicator mean, the adjustment type and the Funrural percentage must come back unchanged
    // from the input, so they are compared with the case's own input and need no expected column.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto p = CalculaPrecoContratual(c.media, c.peso, c.hedges, c.contrato, c.forma);
        EXPECT_DOUBLE_EQ(p.mediaIndicadores, c.media);
        EXPECT_DOUBLE_EQ(p.pesoAplicadoContrato, c.pesoContrato);
        EXPECT_DOUBLE_EQ(p.mediaHedge, c.mediaHedge);
        EXPECT_DOUBLE_EQ(p.pesoAplicadoIndicadores, c.pesoIndicadores);
        EXPECT_DOUBLE_EQ(p.valorBaseMacho, c.base);
        EXPECT_DOUBLE_EQ(p.ajusteMachoPrazo, c.ajuste);
        EXPECT_NEAR(p.valorFatAcerto, c.fatAcerto, 5e-5);  // the base value rule keeps four decimals
        EXPECT_EQ(p.tipoAjusteMachoPrazo, c.contrato.tipoAjuste);
        EXPECT_DOUBLE_EQ(p.percentualAcrescimoFunrural, c.contrato.acrescimoPercentualFunrural);
    }
}

TEST(PrecoContratual, IndicatorWindowGrowsBackOverBusinessDaysUpToItsBound) {
    // Stands in for the company's calendar: counts Monday to Friday with both ends included, and
    // gives 0 when the end lies before the start. It knows no holidays, which keeps the expected
    // windows easy to work out by hand.
    const auto semana = [](const DateTime& de, const DateTime& ate) {
        int n = 0;
        for (DateTime d = de; !(ate < d); d = d.addDays(1)) n += d.dayOfWeek() <= 5 ? 1 : 0;
        return n;
    };
    // Monday 7 December 2026: the window ends on Sunday the 6th.
    const DateTime segunda = DateTime::fromParts(2026, 12, 7, 9, 30);
    struct Caso {
        int dias;
        DateTime inicio;
    };
    // The first guess is as many calendar days as business days asked, ending the day before the
    // reference. It then moves its start back until the count is reached. For 10 days, Friday 27
    // November to Sunday 6 December holds 6, so the start goes back to Monday the 23rd, which
    // makes 10.
    const Caso casos[] = {
        {5, DateTime::fromParts(2026, 11, 30)},  // Wed..Sun holds 3: back to Monday the 30th
        {1, DateTime::fromParts(2026, 12, 4)},   // Friday alone
        {0, DateTime::fromParts(2026, 12, 7)},   // nothing asked: an empty window
        {10, DateTime::fromParts(2026, 11, 23)},
    };
    // The end is the same in each case and carries no time of day, although the reference is 9:30.
    // With 0 days the start falls after the end, so a loop over the window runs zero times.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dias);
        const auto j = JanelaDeIndicadores(segunda, c.dias, semana);
        ASSERT_TRUE(j);
        EXPECT_EQ(j->inicio, c.inicio);
        EXPECT_EQ(j->fim, DateTime::fromParts(2026, 12, 6));
    }
    // No calendar at all, or one that starts too late: the bound stops the search.
    int chamadas = 0;
    // A counter that finds no business day would let the search go back for ever. The call count
    // pins the bound: one count for the first guess and one for each of the
    // kLimiteJanelaIndicadores steps back, then an empty result in place of a window that is too
    // short.
    EXPECT_FALSE(JanelaDeIndicadores(segunda, 5, [&](const DateTime&, const DateTime&) {
        ++chamadas;
        return 0;
    }));
    EXPECT_EQ(chamadas, kLimiteJanelaIndicadores + 1);
    // This calendar starts on Friday 20 November, so up to 6 December it holds 1 + 5 + 5 = 11
    // business days. A request for 10 succeeds, while one for 20 stays at 11 however far back the
    // start goes.
    const DateTime corte = DateTime::fromParts(2026, 11, 20);
    const auto aPartirDoCorte = [&](const DateTime& de, const DateTime& ate) {
        return semana(corte < de ? de : corte, ate);
    };
    EXPECT_TRUE(JanelaDeIndicadores(segunda, 10, aPartirDoCorte));
    EXPECT_FALSE(JanelaDeIndicadores(segunda, 20, aPartirDoCorte));
    EXPECT_TRUE(MensagemCalendarioIncompleto(segunda, 20)
                    .startsWith("Atenção! O calendário de dias úteis da empresa está incompleto"));
}

// The demo's contract order of company 2 (received, closed lot, 20 arrobas of
// the second hedge) and the company's calendar.
class ContratoTeste : public OrdemCompraTeste {
protected:
    // The base fixture has to run first because it supplies the database used below. A failed
    // ASSERT in SetUp makes googletest skip the test body, so no test works on a missing contract
    // order.
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        contrato =
            one("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_CONTRATO_MP = 1").toInt();
        ASSERT_GT(contrato, 0);
        db::Cursor c = db->query(
            "SELECT ID_PROPRIEDADE_RURAL, DATA_ABATE FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
            {{"O", contrato}});
        ASSERT_TRUE(c.next());
        // Keeps the property and slaughter date as they were before the test changed anything.
        // Tests that alter the tables go on passing these values to the release.
        acerto = {contrato, 2, c.value(0).toInt(), c.value(1).toDateTime(), 1};
    }
    // Counts the indicator rows stored for the order; 0 means that no settlement release has left
    // any behind.
    std::int64_t indicadores(qint64 ordem) {
        return one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO_INDICADOR WHERE ID_ORDEM_COMPRA_GADO = :O",
                   {{"O", ordem}})
            .toInt();
    }
    Value liberado(qint64 ordem) {
        return one("SELECT LIBERADO_PARA_ACERTO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                   {{"O", ordem}});
    }
    qint64 contrato = 0;
    OrdemAcerto acerto;
};

// Writes a known week for company 2, so the count doesn't depend on the demo's calendar. Company 1
// is asked about the same week and must get the plain weekday count.
TEST_F(ContratoTeste, CompanyCalendarCountsItsBusinessDaysOthersTheWeekdays) {
    // Monday 7 December 2026 to Sunday the 13th; Tuesday the 8th made a holiday in company 2's calendar.
    const Value de = DateTime::fromParts(2026, 12, 7), ate = DateTime::fromParts(2026, 12, 13);
    // The days are cleared before being written again, otherwise the inserts would meet the rows
    // already there.
    db->execute("DELETE FROM KORVA.CALENDARIO_DIA_UTIL WHERE CODIGO_EMPRESA = 2 AND DATA BETWEEN :DE AND :ATE",
                {{"DE", de}, {"ATE", ate}});
    // Index 0 is Monday, so 1 is the Tuesday holiday and 5 and 6 are the weekend. That leaves
    // Monday, Wednesday, Thursday and Friday: 4 days against the 5 weekdays of company 1.
    for (int i = 0; i < 7; ++i)
        db->execute("INSERT INTO KORVA.CALENDARIO_DIA_UTIL (CODIGO_EMPRESA, DATA, DIA_UTIL) VALUES (2, :D, :U)",
                    {{"D", de.toDateTime().addDays(i)}, {"U", i == 1 || i >= 5 ? 0 : 1}});
    const auto conta = [&](int empresa) {
        return one("SELECT korva.dias_uteis(:E, :DE, :ATE) FROM DUAL", {{"E", empresa}, {"DE", de}, {"ATE", ate}})
            .toInt();
    };
    EXPECT_EQ(conta(2), 4);
    EXPECT_EQ(conta(1), 5);
    // Removes Wednesday the 9th, until now a business day. The count drops from 4 to 3, so a gap
    // in an existing calendar isn't filled by the weekday rule.
    db->execute("DELETE FROM KORVA.CALENDARIO_DIA_UTIL WHERE CODIGO_EMPRESA = 2 AND DATA = :D",
                {{"D", DateTime::fromParts(2026, 12, 9)}});
    EXPECT_EQ(conta(2), 3);  // a day missing from the calendar is no business day
}

// An allocation is limited twice: by the balance of the hedge, which all orders share, and by the
// part of the order's slaughter weight that no hedge covers yet. The steps below make first one
// limit and then the other decide.
TEST_F(ContratoTeste, TwoOrdersSharingAHedgeNeverExceedItsCapacity) {
    // A second order of the same rancher, weighed and closed: the demo's other received order of company 2.
    const qint64 outra =
        one("SELECT MIN(L.ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.LOTE_ABATE L, KORVA_PEC.ORDEM_COMPRA_GADO O WHERE "
            "O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO AND L.DATA_ENCERRAMENTO IS NOT NULL AND "
            "O.ID_ORDEM_COMPRA_GADO <> :O",
            {{"O", contrato}})
            .toInt();
    ASSERT_GT(outra, 0);
    const double pesoA = PesoAbateArroba(*db, contrato), pesoB = PesoAbateArroba(*db, outra);
    // The contract order has 20 arrobas on a hedge and takes 60 more below. Above 80 in total, the
    // small hedge is used up completely and some weight is still uncovered for the next hedge.
    ASSERT_GT(pesoA, 80);
    ASSERT_GT(pesoB, 0);
    // A small hedge: 1 contract of 60 arrobas.
    db->execute(
        "INSERT INTO KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO (ID_CONTRATO_HEDGE_NEGOCIADO, ID_CONTRATO_HEDGE, "
        "PESO_ARROBA_POR_CONTRATO, QUANTIDADE_CONTRATOS, VALOR_ARROBA, VALOR_ARROBA_LIBERADO, DATA_TRAVA) VALUES (7, "
        "1, 60, 1, 300, 301, :D)",
        {{"D", dia(-60)}});
    EXPECT_DOUBLE_EQ(SaldoHedge(*db, 7), 60);
    // The return value is the weight allocated. The order still needs more than 60, so the balance
    // decides and the hedge is emptied.
    EXPECT_EQ(IncluiHedge(*db, contrato, 7), std::optional<double>(60));
    EXPECT_DOUBLE_EQ(SaldoHedge(*db, 7), 0);
    // The other order has weight to cover, but the balance is 0. The result is empty rather than
    // 0, the user is told, and the sum below shows that no further weight was recorded.
    EXPECT_EQ(IncluiHedge(*db, outra, 7), std::nullopt);
    EXPECT_EQ(ui.lastMessage(),
              "Atenção! Não há peso de abate da Ordem de Compra nem saldo do Contrato Hedge a alocar.\rProcesso "
              "Interrompido");
    EXPECT_DOUBLE_EQ(one("SELECT SUM(PESO_UTILIZADO) FROM KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC WHERE "
                         "ID_CONTRATO_HEDGE_NEGOCIADO = 7")
                         .toDouble(),
                     60);

    // The demo's hedge of 200 arrobas: the other order takes what its weight needs of it, the
    // contract order (20 arrobas already on another hedge) at most what is left.
    const double esperado = std::min(pesoB, 200.0);
    EXPECT_EQ(IncluiHedge(*db, outra, 1), std::optional<double>(esperado));
    // The contract order's weight is covered up to its slaughter weight, never beyond.
    const auto segunda = IncluiHedge(*db, contrato, 1);
    const double total = one("SELECT SUM(PESO_UTILIZADO) FROM KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC WHERE "
                             "ID_CONTRATO_HEDGE_NEGOCIADO = 1")
                             .toDouble();
    // The small slack absorbs rounding in sums of fractional weights; it isn't a permitted excess.
    EXPECT_LE(total, 200 + 1e-9);
    EXPECT_LE(one("SELECT SUM(PESO_UTILIZADO) FROM KORVA_PEC.CONTRATO_HEDGE_NEGOCIADO_OC WHERE "
                  "ID_ORDEM_COMPRA_GADO = :O",
                  {{"O", contrato}})
                  .toDouble(),
              pesoA + 1e-9);
    // The weight check above already makes pesoA - 80 positive, so the branch depends on the other
    // order: at 200 arrobas or more it empties the hedge and nothing can be allocated here.
    if (std::min(pesoA - 80, 200 - esperado) > 0)
        EXPECT_EQ(segunda, std::optional<double>(std::min(pesoA - 80, 200 - esperado)));
    else
        EXPECT_EQ(segunda, std::nullopt);

    // The search lists only the hedges with a balance.
    db::Cursor pesquisa =
        db->query(SqlPesquisaHedge(one("SELECT ID_ENTIDADE_PROPRIETARIO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE "
                                       "ID_ORDEM_COMPRA_GADO = :O",
                                       {{"O", contrato}})
                                       .toInt(),
                                   acerto.dataAbate)
                      .toStdString());
    std::vector<std::int64_t> ids;
    while (pesquisa.next()) ids.push_back(pesquisa.value(0).toInt());
    // Hedge 7 is used up and must be absent. Hedge 2 still has a balance and must appear exactly
    // once, which also catches a join that repeats it for each allocation. Hedge 1 isn't checked
    // because its balance depends on the weights of the two orders.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 7), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 2), 1);
}

// The two refusals are set up one at a time. A released settlement blocks the change even when the
// last argument is false; an open lot blocks it just when that argument is true.
TEST_F(ContratoTeste, HedgesAreRefusedOnceSettledOrWhileALotIsOpen) {
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET LIBERADO_PARA_ACERTO = 1 WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", contrato}});
    EXPECT_FALSE(PodeAlterarHedges(*db, contrato, false));
    EXPECT_EQ(ui.lastMessage(), "Atenção! Acerto liberado!");
    EXPECT_EQ(ui.calls.back().icon, korva::ui::Icon::Error);
    // The settlement flag has to be cleared again, or its refusal would hide the check on open
    // lots.
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET LIBERADO_PARA_ACERTO = 0 WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", contrato}});
    // Clearing the closing date reopens all the order's lots at once, so no closed one is left to
    // satisfy the check.
    db->execute("UPDATE KORVA_PEC.LOTE_ABATE SET DATA_ENCERRAMENTO = NULL WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", contrato}});
    EXPECT_TRUE(PodeAlterarHedges(*db, contrato, false));
    EXPECT_FALSE(PodeAlterarHedges(*db, contrato, true));
    EXPECT_EQ(ui.lastMessage(),
              "Atenção! É Necessário encerrar o abate para que seja possível incluir Contratos Hedge!");
}

// Runs the release three ways on the same order: failing halfway, succeeding on the retry, and
// being undone. After each step the indicator rows and the order's flag must agree, since rows
// without the flag would be a half-finished release.
TEST_F(ContratoTeste, SettlementReleaseStoresTheIndicatorsWithTheFlagsOrNothing) {
    const auto janela = JanelaDeIndicadores(acerto.dataAbate, 5, DiasUteisDaEmpresa(*db, 2));
    ASSERT_TRUE(janela);
    const auto esperados = ListaIndicadores(*db, 1, *janela);
    int diasDaSemana = 0;  // the demo's indices have a value every weekday
    // Counts weekdays rather than business days, because the indices also have values on a weekday
    // that the company's calendar marks as a holiday. With two indices, a window holding five
    // weekdays gives 10 rows.
    for (DateTime d = janela->inicio; !(janela->fim < d); d = d.addDays(1)) diasDaSemana += d.dayOfWeek() <= 5;
    ASSERT_EQ(esperados.size(), 2u * diasDaSemana);

    // The package fails after the indicators were inserted: nothing stays.
    const db::Routine original = *db::Routines::find("KORVA_PEC.PKG_ORDEM_COMPRA_GADO.LIBERAR_ACERTO");
    db::Routines::registerProcedure(
        "KORVA_PEC.PKG_ORDEM_COMPRA_GADO.LIBERAR_ACERTO",
        [](db::CallContext&, std::span<const Value>) -> Value { throw db::DbError(20001, "falha simulada"); }, 1, 1);
    ui.answer(Button::Yes);
    // EXPECT_THROW lets the test go on after a failure, so the next line still restores the
    // procedure. With an ASSERT here the failing stub could stay registered for later tests.
    EXPECT_THROW(LiberaAcerto(*db, acerto), db::DbError);
    db::Routines::registerProcedure(original.name, original.fn, original.minArgs, original.maxArgs);
    // The inserted indicators are gone, the flag is unchanged and no transaction is left open for
    // the retry to run into.
    EXPECT_EQ(indicadores(contrato), 0);
    EXPECT_EQ(liberado(contrato).toInt(), 0);
    EXPECT_FALSE(db->inTransaction());

    // The retry stores each indicator once, with the order's flags.
    bool confirmou = false;
    ui.answer(Button::Yes);
    // The callback reports that the user confirmed. The row count after it equals the list
    // exactly, so leftovers from the failed attempt or a double insert would show.
    ASSERT_TRUE(LiberaAcerto(*db, acerto, [&] { confirmou = true; }));
    EXPECT_TRUE(confirmou);
    EXPECT_EQ(indicadores(contrato), static_cast<std::int64_t>(esperados.size()));
    EXPECT_EQ(liberado(contrato).toInt(), 1);
    EXPECT_EQ(one("SELECT USUARIO_LIBERACAO_ACERTO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                  {{"O", contrato}})
                  .toText(),
              "ANA");
    // The mean of the stored rows must match the mean worked out from the indices for the same
    // window, so the order keeps the figures its price rests on.
    EXPECT_NEAR(one("SELECT AVG(VALOR_MACHO) FROM KORVA_PEC.ORDEM_COMPRA_GADO_INDICADOR WHERE ID_ORDEM_COMPRA_GADO "
                    "= :O",
                    {{"O", contrato}})
                    .toDouble(),
                MediaIndicadores(*db, 1, *janela), 1e-9);

    // Answering No must leave rows and flag as they are. After Yes, the confirmation question is
    // still the last message, so a successful undo shows nothing more.
    ui.answer(Button::No);
    EXPECT_FALSE(DesfazLiberacaoAcerto(*db, contrato));
    EXPECT_EQ(indicadores(contrato), static_cast<std::int64_t>(esperados.size()));
    ui.answer(Button::Yes);
    EXPECT_TRUE(DesfazLiberacaoAcerto(*db, contrato));
    EXPECT_EQ(ui.lastMessage(), "Confirma Desfazer a Liberação do Acerto?");
    EXPECT_EQ(indicadores(contrato), 0);
    EXPECT_EQ(liberado(contrato).toInt(), 0);
    EXPECT_TRUE(one("SELECT DATA_LIBERACAO_ACERTO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                    {{"O", contrato}})
                    .isNull());
}

// The demo's road for a contract order: settlement released, then its lot invoiced.
TEST_F(ContratoTeste, DemoContractOrderIsReleasedForSettlementThenForInvoicing) {
    // liberadoParaAcerto isn't set at first, and that makes the first invoicing attempt end in a
    // refusal.
    ContextoLiberacao ctx;
    ctx.ordem = contrato;
    ctx.lote =
        one("SELECT MIN(ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", contrato}})
            .toInt();
    ctx.empresa = 2;
    ctx.dataAbate = acerto.dataAbate;
    ctx.abaPrecoContratualVisivel = true;
    ctx.controleDesconto = 1;
    ui.answer(Button::Yes);
    EXPECT_EQ(LiberaFaturamento(*db, ctx), ResultadoLiberacao::Recusado);
    EXPECT_TRUE(ui.lastMessage().startsWith("Atenção! Ordem de Compra não liberada para acerto"));

    ui.answer(Button::Yes);
    ASSERT_TRUE(LiberaAcerto(*db, acerto));
    // LiberaAcerto isn't given this context, so the caller has to bring the flag up to date after
    // the settlement release and before trying to invoice again.
    ctx.liberadoParaAcerto = 1;
    ui.answer(Button::Yes);
    EXPECT_EQ(LiberaFaturamento(*db, ctx), ResultadoLiberacao::Liberado) << ui.lastMessage().toStdString();
}

// Each case takes away one thing the release needs. It must then return false with the matching
// message and store neither indicators nor flag.
TEST_F(ContratoTeste, SettlementReleaseStopsWithoutContractIndicatorsOrCalendar) {
    struct Caso {
        const char* nome;
        const char* sql;
        QString mensagem;
    };
    // The calendar case keeps the days from three before the slaughter onwards. The window ends
    // the day before the slaughter, so it finds at most 3 business days where 5 are needed,
    // however far back it goes.
    const Caso casos[] = {
        {"property not covered", "DELETE FROM KORVA_PEC.CONTRATO_MP_PROPRIEDADES",
         "Atenção! Não foi localizado contrato vigente em " + QString::fromStdString(acerto.dataAbate.toString())},
        {"no indicator in the window", "DELETE FROM KORVA_PEC.INDICE_PRECO_MP_MOVIMENTO",
         "Atenção! Indicadores não Localizado!"},
        {"calendar missing before the slaughter",
         "DELETE FROM KORVA.CALENDARIO_DIA_UTIL WHERE CODIGO_EMPRESA = 2 AND DATA < (SELECT DATA_ABATE - 3 FROM "
         "KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_CONTRATO_MP = 1)",
         MensagemCalendarioIncompleto(acerto.dataAbate, 5)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The deletion happens in a transaction that is rolled back at the end of the pass, so
        // each case starts from full demo data. Without this, the property missing in the first
        // case would also stop the later ones.
        db->startTransaction();
        db->execute(c.sql);
        ui.answer(Button::Yes);
        EXPECT_FALSE(LiberaAcerto(*db, acerto));
        EXPECT_EQ(ui.lastMessage(), c.mensagem);
        EXPECT_EQ(indicadores(contrato), 0);
        EXPECT_EQ(liberado(contrato).toInt(), 0);
        db->rollback();
    }
}

TEST_F(ContratoTeste, SlaughterWeightCountsACarcassWeighedOnOneHalf) {
    const qint64 lote =
        one("SELECT MIN(ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", contrato}})
            .toInt();
    // Clears the weighings of all the order's lots, since the weight is taken for the whole order
    // and any row left would add to the three below.
    db->execute(
        "DELETE FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE IN (SELECT ID_LOTE_ABATE FROM "
        "KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O)",
        {{"O", contrato}});
    // The second carcass has a null second half, not a zero. The ids start above 990000 to keep
    // clear of existing weighings.
    for (const auto& [id, p1, p2] : {std::tuple{1, Value(130.5), Value(129.5)}, std::tuple{2, Value(120.0), Value()},
                                     std::tuple{3, Value(80.25), Value(80.25)}})
        db->execute(
            "INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, PESO1, PESO2) VALUES (:I, :L, "
            ":P1, :P2)",
            {{"I", 990000 + id}, {"L", lote}, {"P1", p1}, {"P2", p2}});
    EXPECT_DOUBLE_EQ(PesoAbateArroba(*db, contrato), 28.0);  // (260 + 160.5) / 15 = 28.03; a half alone adds nothing
}

}  // namespace
}  // namespace korva::purchase::teste
