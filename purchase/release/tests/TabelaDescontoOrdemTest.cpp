// The order's copy of the discount table: following the items' species,
// the copy with filters, the percentage change and the look-ups.
#include <gtest/gtest.h>

#include "purchase/release/TabelaDescontoOrdem.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {
namespace {

using db::Value;
using korva::ui::Button;

// A pending order of company 2 (the demo's discount-table company) with its copy removed.
class TabelaDescontoTeste : public OrdemCompraTeste {
protected:
    // Picks a pending order and one of its items, then empties the order's copy, so that each test
    // starts from zero rows and can compare exact counts.
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        db::Cursor c = db->query(
            "SELECT MIN(I.ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I, KORVA_PEC.ORDEM_COMPRA_GADO O "
            "WHERE O.ID_ORDEM_COMPRA_GADO = I.ID_ORDEM_COMPRA_GADO AND O.CODIGO_EMPRESA = 2 AND O.SITUACAO = 'PE'");
        ASSERT_TRUE(c.next());
        ordem = c.value(0).toInt();
        c.close();
        ASSERT_GT(ordem, 0);
        item = one("SELECT MIN(ID_ITEM_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE "
                   "ID_ORDEM_COMPRA_GADO = :O",
                   {{"O", ordem}})
                   .toInt();
        especie =
            one("SELECT ID_ESPECIE_GADO FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ITEM_ORDEM_COMPRA_GADO = :I",
                {{"I", item}})
                .toInt();
        db->execute("DELETE FROM KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO WHERE ID_ORDEM_COMPRA_GADO = :O",
                    {{"O", ordem}});
        // The number of rows a copy for this species must produce. A discount row has its species
        // through its weighing classification, hence the join. A count of zero would let the tests
        // pass without copying anything, so it is refused below.
        daEspecie = one("SELECT COUNT(*) FROM KORVA_PEC.TABELA_DESCONTO T, KORVA_PEC.CLASSIFICACAO_PESAGEM C WHERE "
                        "C.ID_CLASSIFICACAO_PESAGEM = T.ID_CLASSIFICACAO_PESAGEM AND T.CODIGO_EMPRESA = 2 AND "
                        "C.ID_ESPECIE_GADO = :S",
                        {{"S", especie}})
                        .toInt();
        ASSERT_GT(daEspecie, 0);
    }
    // Counts the order's whole copy, whatever the species, so rows copied by mistake for another
    // species also show up.
    std::int64_t copias() {
        return one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO WHERE ID_ORDEM_COMPRA_GADO = :O",
                   {{"O", ordem}})
            .toInt();
    }
    qint64 ordem = 0, item = 0, especie = 0;
    std::int64_t daEspecie = 0;
};

// The copy belongs to the order and not to a single item: rows arrive with the first item of a
// species and leave with the last one.
TEST_F(TabelaDescontoTeste, CopyFollowsTheItemsSpecies) {
    EXPECT_TRUE(ControlaTabelaDesconto(*db, 2));
    EXPECT_FALSE(ControlaTabelaDesconto(*db, 1));
    EXPECT_EQ(IncluiTabelaDescontoItem(*db, 2, especie, ordem), daEspecie);
    EXPECT_EQ(copias(), daEspecie);
    // A second item of the same species copies nothing new.
    db->execute(
        "INSERT INTO KORVA_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE) VALUES (99001, :O, :S, 5)",
        {{"O", ordem}, {"S", especie}});
    // The rows are already there from the first call, so the result is 0 although the order now
    // has one more item.
    EXPECT_EQ(IncluiTabelaDescontoItem(*db, 2, especie, ordem), 0);
    // Deleting one of the two keeps the rows; deleting the last removes them.
    EXPECT_EQ(ExcluiTabelaDescontoItem(*db, 2, especie, ordem, 99001), 0);
    EXPECT_EQ(copias(), daEspecie);
    // The function was called while item 99001 still existed, and just its id told it which item
    // to leave out of the search. The row itself is deleted here, so it doesn't count as a
    // remaining item in the next call.
    db->execute("DELETE FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ITEM_ORDEM_COMPRA_GADO = 99001");
    // The demo order may have further items of this species. They must go too, or the item kept
    // here wouldn't be the last.
    db->execute(
        "DELETE FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O AND "
        "ID_ITEM_ORDEM_COMPRA_GADO <> :I AND ID_ESPECIE_GADO = :S",
        {{"O", ordem}, {"I", item}, {"S", especie}});
    EXPECT_EQ(ExcluiTabelaDescontoItem(*db, 2, especie, ordem, item), daEspecie);
    EXPECT_EQ(copias(), 0);
}

// The copy must join a transaction the caller has already opened. If it committed on its own, the
// rows would survive the rollback of the item they were made for.
TEST_F(TabelaDescontoTeste, InsideTheItemsTransactionTheCopyStandsOrFallsWithIt) {
    db->startTransaction();
    IncluiTabelaDescontoItem(*db, 2, especie, ordem);
    EXPECT_TRUE(db->inTransaction());
    db->rollback();
    EXPECT_EQ(copias(), 0);
}

TEST_F(TabelaDescontoTeste, CopyDialogCopiesWhatTheFiltersSelectOnce) {
    const std::int64_t todas = one("SELECT COUNT(*) FROM KORVA_PEC.TABELA_DESCONTO WHERE CODIGO_EMPRESA = 2").toInt();
    const std::int64_t qualidade2 =
        one("SELECT COUNT(*) FROM KORVA_PEC.TABELA_DESCONTO WHERE CODIGO_EMPRESA = 2 AND ID_QUALIDADE_CARCACA = 2")
            .toInt();
    // The filter has to select some rows but not all; otherwise a filter that is ignored, or one
    // that matches nothing, could go unnoticed.
    ASSERT_GT(qualidade2, 0);
    ASSERT_LT(qualidade2, todas);

    ui.answer(Button::No);
    // The last filter is the carcass quality, and a 0 in the others means no restriction. The
    // question states how many rows would be created, and No ends the copy before any is written.
    EXPECT_EQ(CopiaTabelaDesconto(*db, 2, ordem, {0, 0, 0, 2}), 0);
    EXPECT_EQ(ui.lastMessage(),
              "Existem " + QString::number(qualidade2) + " registro(s) a ser(em) gerados. Deseja continuar?");
    EXPECT_EQ(copias(), 0);

    std::vector<std::pair<int, int>> progresso;
    ui.answer(Button::Yes);
    EXPECT_EQ(CopiaTabelaDesconto(*db, 2, ordem, {0, 0, 0, 2}, [&](int f, int t) { progresso.emplace_back(f, t); }),
              qualidade2);
    EXPECT_EQ(copias(), qualidade2);
    // Progress is reported once per row as done and total. For 3 rows that means three calls, the
    // last one with 3 and 3.
    ASSERT_EQ(progresso.size(), static_cast<std::size_t>(qualidade2));
    EXPECT_EQ(progresso.back(), std::make_pair(static_cast<int>(qualidade2), static_cast<int>(qualidade2)));

    // All filters empty: every row the order lacks, then nothing the second time.
    ui.answer(Button::Yes);
    // The rows of quality 2 are already there, so just the difference is added and the total
    // equals the company's table.
    EXPECT_EQ(CopiaTabelaDesconto(*db, 2, ordem, {}), todas - qualidade2);
    EXPECT_EQ(copias(), todas);
    // No answer is prepared for this call: with nothing to copy, the user gets a notice in place
    // of the question.
    EXPECT_EQ(CopiaTabelaDesconto(*db, 2, ordem, {}), 0);
    EXPECT_EQ(ui.lastMessage(), "Não existem registros a serem gerado(s).");
    EXPECT_EQ(copias(), todas);
    EXPECT_EQ(one("SELECT MIN(USUARIO_CRIACAO) FROM KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO WHERE "
                  "ID_ORDEM_COMPRA_GADO = :O",
                  {{"O", ordem}})
                  .toText(),
              "ANA");
}

TEST_F(TabelaDescontoTeste, PercentageChangeAndLookUps) {
    IncluiTabelaDescontoItem(*db, 2, especie, ordem);
    const auto linhas = TabelaDescontoDaOrdem(*db, ordem);
    ASSERT_EQ(static_cast<std::int64_t>(linhas.size()), daEspecie);
    // This row was read before the change and keeps its old values, so it supplies the keys while
    // the new percentage is read from the database.
    const DescontoDaOrdem& d = linhas.front();
    const Value tabela = one("SELECT PERCENTUAL_DESCONTO FROM KORVA_PEC.TABELA_DESCONTO WHERE ID_TABELA_DESCONTO = :T",
                             {{"T", d.tabelaDesconto}});
    EXPECT_EQ(PercentualDescontoDaOrdem(*db, ordem, d.classificacao, d.tipificacao, d.qualidade),
              std::optional<double>(tabela.toDouble()));
    // A combination that isn't in the order's copy gives an empty result, which callers can tell
    // apart from a discount of 0 percent.
    EXPECT_EQ(PercentualDescontoDaOrdem(*db, ordem, d.classificacao, d.tipificacao, 777), std::nullopt);

    // The change addresses the order's own row by its id, not the company's row it came from. The
    // look-up by classification, typification and quality must then return 7.25.
    AlteraPercentualDesconto(*db, d.id, 7.25);
    EXPECT_EQ(PercentualDescontoDaOrdem(*db, ordem, d.classificacao, d.tipificacao, d.qualidade),
              std::optional<double>(7.25));
    db::Cursor c = db->query(
        "SELECT USUARIO_ALTERACAO, DATA_ALTERACAO, ID_TABELA_DESCONTO FROM KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO "
        "WHERE ID_OC_TABELA_DESCONTO = :I",
        {{"I", d.id}});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toText(), "ANA");
    // The change date is compared exactly because it comes from the fixture's clock. The link to
    // the company's row must survive the change.
    EXPECT_EQ(c.value(1).toDateTime(), clock);
    EXPECT_EQ(c.value(2).toInt(), d.tabelaDesconto);
    c.close();
    // The company's table keeps its percentage.
    EXPECT_EQ(one("SELECT PERCENTUAL_DESCONTO FROM KORVA_PEC.TABELA_DESCONTO WHERE ID_TABELA_DESCONTO = :T",
                  {{"T", d.tabelaDesconto}}),
              tabela);
}

}  // namespace
}  // namespace korva::purchase::teste
