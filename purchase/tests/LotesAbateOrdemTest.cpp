/*
 * Exercises the slaughter lots of a purchase order against the demo database: how they are listed,
 * cancelled, returned and stored, and which buttons they enable. Tests read a lot through
 * ListaLotes, pass it to the operation, then read the table again, because the lot in hand is a
 * copy that does not follow the stored row. The effect on the purchase limit is seen through one
 * day that starts with 1000 in cash and has a single instalment of 300: 700 means the instalment
 * is counted, 1000 that it is not. Questions are answered through `ui` before the call that asks
 * them.
 */
#include <gtest/gtest.h>

#include "purchase/LotesAbateOrdem.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {
namespace {

using korva::ui::Button;

class LotesTeste : public OrdemCompraTeste {
protected:
    // The demo's received order four days ago: a weighed, closed lot and an
    // empty lot cancelled for invoicing.
    void SetUp() override {
        // The base class goes first because `ordem` looks the orders up in the database it
        // prepares. If either order is missing, the fatal check keeps the test body from running
        // with an id of 0.
        OrdemCompraTeste::SetUp();
        recebida = ordem("RE", -4);
        calculada = ordem("AC", -9);
        ASSERT_GT(recebida, 0);
        ASSERT_GT(calculada, 0);
    }
    // Reads one column of the list query, including those that LoteDaOrdem does not carry. The
    // column name is pasted into the SQL, so a case-sensitive alias has to bring its own double
    // quotes, as "quantidade_graxaria" does below.
    db::Value linha(qint64 ordem, qint64 lote, const char* coluna) {
        return one(std::string("SELECT ") + coluna + " FROM (" + SqlLotesAbate() + ") WHERE ID_LOTE_ABATE = :L",
                   {{"ID_ORDEM_COMPRA", static_cast<double>(ordem)}, {"L", lote}});
    }
    db::Value situacao(qint64 lote) {
        return one("SELECT SITUACAO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", lote}});
    }
    // Cash of the company on a day that only this order's term takes from.
    double caixaDoDia() {
        return one("SELECT CAIXA_DISPONIVEL FROM KORVA_PEC.ALCADA_COMPRA_DIARIA WHERE DATA = :D", {{"D", diaProprio}})
            .toDouble();
    }
    // Gives `ordem` an instalment of 300 on a day with 1000 available. The cash is stored as the
    // full 1000, so it drops to 700 only once something recounts the day. The keys are fixed, so
    // call it once per test.
    void termoNoDiaProprio(qint64 ordem) {
        db->execute(
            "INSERT INTO KORVA_PEC.ALCADA_COMPRA_DIARIA (CODIGO_EMPRESA, DATA, LIMITE, CAIXA_DISPONIVEL) VALUES "
            "(1, :D, 1000, 1000)",
            {{"D", diaProprio}});
        db->execute(
            "INSERT INTO KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
            "ID_ORDEM_COMPRA_GADO, DATA, PORCENTAGEM, VALOR_PARCELA) VALUES (99001, :O, :D, 1, 300)",
            {{"O", ordem}, {"D", diaProprio}});
    }

    qint64 recebida = 0, calculada = 0;
    db::DateTime diaProprio = db::DateTime::fromParts(2031, 3, 3);
};

TEST_F(LotesTeste, ListShowsPensRancherStateAndSettlementOfEachLot) {
    const auto lotes = ListaLotes(*db, recebida);
    // The order of the list matters here: the weighed lot comes first and the cancelled one
    // second. The size is asserted before references to both are taken.
    ASSERT_EQ(lotes.size(), 2u);
    const LoteDaOrdem& pesado = lotes[0];
    const LoteDaOrdem& cancelado = lotes[1];
    EXPECT_EQ(pesado.situacaoLoteAbate, "A");
    EXPECT_EQ(cancelado.situacaoLoteAbate, "C");
    // This column answers whether the lot is cancelled, hence "Sim" for the cancelled one. The
    // grid column below tells how far the lot has gone instead, so the cancelled lot still reads
    // "CURRAL" there.
    EXPECT_EQ(linha(recebida, cancelado.id, "SITUACAO_LOTE_DESCRICAO").toText(), "Sim");
    EXPECT_EQ(linha(recebida, pesado.id, "SITUACAO_LOTE_DESCRICAO").toText(), "Não");
    EXPECT_EQ(linha(recebida, pesado.id, "SITUACAO_LOTE_GRID").toText(), "ABATIDO");
    EXPECT_EQ(linha(recebida, cancelado.id, "SITUACAO_LOTE_GRID").toText(), "CURRAL");
    EXPECT_TRUE(linha(recebida, pesado.id, "CURRAL").toText().rfind("R0", 0) == 0);
    EXPECT_EQ(linha(recebida, pesado.id, "PECUARISTA").toText(), "Sebastião Ferreira de Almeida Neto");
    EXPECT_EQ(linha(recebida, pesado.id, "PROCEDENCIA").toText(), "Fazenda Três Irmãos");
    EXPECT_EQ(pesado.quantidade, 28);
    EXPECT_FALSE(cancelado.quantidade);
    EXPECT_EQ(linha(recebida, pesado.id, "QUANTIDADE_PREVISTA").toInt(), 28);
    // 28 / 15 is 1,87 and the fraction is dropped.
    EXPECT_EQ(linha(recebida, pesado.id, "\"quantidade_graxaria\"").toInt(), 1);  // 28 / 15
    EXPECT_FALSE(pesado.existeAcerto);
    EXPECT_EQ(CorLote(cancelado.situacaoLoteAbate), QColor(Qt::red));
    EXPECT_EQ(CorLote(pesado.situacaoLoteAbate), QColor(Qt::black));

    // A lot with a closed settlement: 1; once every closed settlement is cancelled: 0.
    const auto acertado = ListaLotes(*db, calculada).at(0);
    EXPECT_EQ(acertado.existeAcerto, 1);
    // Cancels all settlements of the order at once. The result must then be 0, though the
    // settlement rows are still in the table.
    db->execute("UPDATE KORVA_PEC.ACERTO SET CANCELADO = 1 WHERE ID_ORDEM_COMPRA_GADO = :O", {{"O", calculada}});
    EXPECT_EQ(ListaLotes(*db, calculada).at(0).existeAcerto, 0);
    // A lot with null state counts as active and is drawn in black.
    db->execute("UPDATE KORVA_PEC.LOTE_ABATE SET SITUACAO = NULL WHERE ID_LOTE_ABATE = :L", {{"L", acertado.id}});
    EXPECT_EQ(ListaLotes(*db, calculada).at(0).situacaoLoteAbate, "A");
}

TEST_F(LotesTeste, StartedLotWithoutHeadsIsLeftOutOnlyOnCarcassWeight) {
    // The lot has a start date, and its pen row below holds 0 heads; together they make the
    // started lot without heads. Sequence 3 places it after the order's two demo lots.
    db->execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA, "
        "DATA_INICIO) VALUES (9001, :O, 9001, 3, SYSDATE)",
        {{"O", recebida}});
    // MIN picks one receipt item of the order, so exactly one pen row is inserted however many
    // items were received.
    db->execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_ITEM_RECEBIMENTO_GADO, "
        "QUANTIDADE) SELECT 9001, 9001, MIN(I.ID_ITEM_RECEBIMENTO_GADO), 0 FROM KORVA_PEC.ITEM_RECEBIMENTO_GADO I, "
        "KORVA_PEC.RECEBIMENTO_GADO R WHERE R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO AND "
        "R.ID_ORDEM_COMPRA_GADO = :O",
        {{"O", recebida}});
    // Queries again at each call, so the same helper shows the list before and after the change of
    // weight basis.
    const auto ids = [&] {
        std::vector<qint64> v;
        for (const auto& l : ListaLotes(*db, recebida)) v.push_back(l.id);
        return v;
    };
    EXPECT_EQ(ids().size(), 2u);  // carcass weight: left out
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET PESO_MORTO = 0 WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", recebida}});
    EXPECT_EQ(ids().back(), 9001);  // live weight: listed, by its sequence
}

TEST_F(LotesTeste, CancelAndReturnAskFirstAndRecountThePurchaseLimit) {
    termoNoDiaProprio(recebida);
    // Taken while the lot is active and used for both the cancel and the return. Its own state
    // goes out of date after the first, which is why the checks read the table.
    const LoteDaOrdem pesado = ListaLotes(*db, recebida).at(0);
    const QString numero = pesado.numeroLote;

    // Answering No must leave the stored state untouched, with the question as the only message.
    ui.answer(Button::No);
    EXPECT_FALSE(CancelaLote(*db, pesado, recebida));
    EXPECT_EQ(ui.messages(), QStringList{"Confirma o cancelamento do Lote " + numero + "?"});
    EXPECT_EQ(situacao(pesado.id).toText(), "A");

    // Cancelling the last active lot frees the order's instalment.
    db->execute(
        "UPDATE KORVA_PEC.LOTE_ABATE SET SITUACAO = 'C' WHERE ID_ORDEM_COMPRA_GADO = :O AND ID_LOTE_ABATE <> "
        ":L",
        {{"O", recebida}, {"L", pesado.id}});
    ui.answer(Button::Yes);
    EXPECT_TRUE(CancelaLote(*db, pesado, recebida));
    EXPECT_EQ(situacao(pesado.id).toText(), "C");
    // With no active lot left the 300 is not taken from the day, so the full 1000 is available.
    EXPECT_DOUBLE_EQ(caixaDoDia(), 1000);

    // Clears the questions already recorded; otherwise the exact comparison below would also find
    // those of the cancel.
    ui.calls.clear();
    ui.answer(Button::Yes);
    EXPECT_TRUE(RetornaLote(*db, pesado, recebida));
    EXPECT_EQ(ui.messages(), QStringList{"Confirma o retono do Lote " + numero + "?"});
    EXPECT_EQ(situacao(pesado.id).toText(), "A");
    // One active lot is enough to count the instalment again, although the other lot stays
    // cancelled: 1000 - 300 = 700. This happens without ATIVA_ALCADA_COMPRA being set, unlike in
    // GravaLote.
    EXPECT_DOUBLE_EQ(caixaDoDia(), 700);
}

TEST_F(LotesTeste, CancellingALotOfAPendingOrderLeavesThePurchaseLimitAlone) {
    const qint64 pendente = ordem("PE", 2);
    // The instalment belongs to the received order, not the pending one. A recount of the day
    // would therefore give 700, which makes the unchanged 1000 below meaningful.
    termoNoDiaProprio(recebida);
    db->execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA) VALUES "
        "(9002, :O, 9002, 1)",
        {{"O", pendente}});
    const LoteDaOrdem lote = ListaLotes(*db, pendente).at(0);
    ui.answer(Button::Yes);
    EXPECT_TRUE(CancelaLote(*db, lote, pendente));
    EXPECT_EQ(situacao(9002).toText(), "C");
    EXPECT_DOUBLE_EQ(caixaDoDia(), 1000);  // never recounted: still the day's own value
}

TEST_F(LotesTeste, StoringTheLotFlagsWritesOnlyThemAndRecountsUnderTheLimit) {
    termoNoDiaProprio(recebida);
    const LoteDaOrdem lote = ListaLotes(*db, recebida).at(0);
    GravaLote(*db, lote.id, db::Value("Pagar no dia 5"), db::Value(1), db::Value("A"), recebida);
    EXPECT_EQ(
        one("SELECT OBSERVACOES_ACERTO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", lote.id}}).toText(),
        "Pagar no dia 5");
    EXPECT_DOUBLE_EQ(caixaDoDia(), 1000);  // the limit is off in the demo
    db->execute("UPDATE KORVA_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = 1 WHERE CODIGO_EMPRESA = 1");
    // The same call as before, now with the limit switched on, recounts the day. It also passes an
    // empty observation and a flag of 0, so clearing the values is accepted.
    GravaLote(*db, lote.id, db::Value(), db::Value(0), db::Value("A"), recebida);
    EXPECT_DOUBLE_EQ(caixaDoDia(), 700);
}

TEST_F(LotesTeste, ButtonStatesUnderTheLimit) {
    LoteDaOrdem vazio{.id = 1, .situacaoLoteAbate = "A"};
    LoteDaOrdem cheio{.id = 2, .quantidade = 12, .situacaoLoteAbate = "A"};
    LoteDaOrdem cancelado{.id = 3, .quantidade = 0, .situacaoLoteAbate = "C"};
    const struct {
        int ativa;
        const LoteDaOrdem* lote;
        bool precos;
        BotoesLoteAlcada esperado;
    } casos[] = {
        {0, &vazio, false, {}},
        {1, nullptr, false, {}},
        {1, &vazio, false, {.cancelaVisivel = true, .habilitados = true}},
        {1, &vazio, true, {.cancelaVisivel = true, .habilitados = false}},
        {1, &cheio, false, {.cancelaVisivel = true, .habilitados = false}},
        {1, &cancelado, false, {.retornaVisivel = true, .habilitados = true}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AtivaBotoesLoteAlcada(c.ativa, c.lote, c.precos), c.esperado)
            << c.ativa << " " << (c.lote ? c.lote->id : 0) << " " << c.precos;
}

TEST_F(LotesTeste, FirstLotChecksClosedLotAndSettlementQueries) {
    // Received: refused even though the check of an existing lot would also refuse.
    EXPECT_FALSE(LancarLoteAbatePreco(*db, recebida));
    EXPECT_EQ(ui.lastMessage(),
              "Esta Ordem de Compra já foi recebida.\rCaso deseje incluir um novo lote, faça através "
              "do programa \"Altera Escala do Abate\"");
    const qint64 aprovada = ordem("AP", 5);
    // Removing the lots makes the approved order eligible for its first one. The insert that
    // follows puts a single lot back, and that alone turns the answer to a refusal.
    db->execute("DELETE FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", aprovada}});  // not scheduled
    EXPECT_TRUE(LancarLoteAbatePreco(*db, aprovada));
    db->execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE) VALUES (9003, :O, "
        "9003)",
        {{"O", aprovada}});
    EXPECT_FALSE(LancarLoteAbatePreco(*db, aprovada));
    EXPECT_EQ(ui.lastMessage(),
              "Já existe um Lote Abate lançado para esta Ordem de Compra\rCaso deseje incluir um novo "
              "lote, somente será possível após o Recebimento do Gado, através do programa \"Altera "
              "Escala do Abate\"");

    ui.calls.clear();
    // With the last argument at 0 even the closed lot of the received order passes, and without a
    // message. The same order is refused once it is 1.
    EXPECT_TRUE(ValidarLoteEncerradoComNegociacaoOC(*db, recebida, 0));  // the check is off
    EXPECT_TRUE(ValidarLoteEncerradoComNegociacaoOC(*db, aprovada, 1));  // its lot is open
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_FALSE(ValidarLoteEncerradoComNegociacaoOC(*db, recebida, 1));
    EXPECT_EQ(ui.messages(), QStringList{"Atenção!! O Lote já foi encerrado."});

    // True means that no settlement stands in the way: the calculated order has a closed one and
    // gives false.
    EXPECT_FALSE(VerificaAcertoOrdemCompra(*db, calculada));
    EXPECT_TRUE(VerificaAcertoOrdemCompra(*db, recebida));
}

TEST_F(LotesTeste, CurrentLotToolsFollowItsSettlement) {
    // A settlement value of 1 locks the lot. The value 0, left by cancelled settlements, must
    // behave like a lot that was never settled.
    const LoteDaOrdem aberto{.id = 1, .quantidade = 10, .situacaoLoteAbate = "A", .propriedadeHabilitadoUe = 1};
    LoteDaOrdem acertado = aberto;
    acertado.existeAcerto = 1;
    LoteDaOrdem acertoCancelado = aberto;
    acertoCancelado.existeAcerto = 0;
    acertoCancelado.propriedadeHabilitadoUe = 0;

    const PlanoBotoesLote semLote = PlanoBotoesLoteAtual(nullptr, false);
    EXPECT_EQ(semLote,
              (PlanoBotoesLote{
                  .alteraPrecos = false, .reclassifica = false, .liberaFaturamento = false, .comissaoTravada = true}));
    const PlanoBotoesLote fechado{.alteraPrecos = false,
                                  .imprime = true,
                                  .reclassifica = false,
                                  .imprimeAcerto = true,
                                  .liberaFaturamento = false,
                                  .reciboUnico = true,
                                  .comissaoTravada = true,
                                  .habilitadoUeSomenteLeitura = false};
    // Once settled, the lot gives the same plan for both values of the second argument: printing
    // stays available, while prices, reclassification and release for invoicing are off and the
    // commission is locked.
    EXPECT_EQ(PlanoBotoesLoteAtual(&acertado, true), fechado);
    EXPECT_EQ(PlanoBotoesLoteAtual(&acertado, false), fechado);
    const PlanoBotoesLote livre{.geraPesagens = true,
                                .imprime = true,
                                .imprimeAcerto = true,
                                .reciboUnico = true,
                                .aplicaEstadoLiberacao = true,
                                .habilitadoUeSomenteLeitura = false};
    EXPECT_EQ(PlanoBotoesLoteAtual(&aberto, false), livre);
    PlanoBotoesLote livreSemUe = livre;
    // The only difference from the open lot comes from `propriedadeHabilitadoUe`: 1 leaves the
    // field editable and 0 makes it read-only. The cancelled settlement itself changes nothing.
    livreSemUe.habilitadoUeSomenteLeitura = true;
    EXPECT_EQ(PlanoBotoesLoteAtual(&acertoCancelado, false), livreSemUe);
}

}  // namespace
}  // namespace korva::purchase::teste
