/*
 * Checks the pricing rules of a slaughter lot against the demo database and, for the edit rights
 * and price-release conditions, on plain structs alone. The database tests share one fixture: each
 * finds a lot and its order in the demo, clears the rows that would disturb the sums, inserts its
 * own with fixed keys, then runs the list query, the weighing lookup or the summary and compares
 * figures. The list statement depends on its five parameters being bound before it opens. The
 * rights test feeds a table of situations to one planning function and compares the whole set of
 * open columns.
 */
#include <gtest/gtest.h>

#include "db/Dataset.h"
#include "hostdb/tests/HostDbFixture.h"
#include "purchase/lotprices/RegrasPrecosLote.h"

namespace korva::purchase {
namespace {

using db::Value;
Money M(double v) { return Money::fromDouble(v); }

class RegrasPrecosLoteTeste : public hostdb::test::HostDbFixture {
protected:
    // The base set-up runs first, since db is read right after it. The connection is then
    // registered under the name "Data_Base", besides being handed directly to datasets and
    // functions.
    void SetUp() override {
        HostDbFixture::SetUp();
        db::Connection::registerName("Data_Base", db.get());
    }
    // A weighed carcass-weight lot of the demo and its order.
    std::pair<qint64, qint64> loteCarcacas() {
        // MIN makes the choice repeatable, and EXISTS passes over lots without a price row, so the
        // tests on carcass rows have something to list.
        const Value lote =
            one("SELECT MIN(L.ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE L, KORVA_PEC.ORDEM_COMPRA_GADO O WHERE "
                "O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO AND O.PESO_MORTO = 1 AND EXISTS (SELECT 1 FROM "
                "KORVA_PEC.LOTE_ABATE_PRECO P WHERE P.ID_LOTE_ABATE = L.ID_LOTE_ABATE)");
        return {lote.toInt(), ordemDo(lote.toInt())};
    }
    qint64 ordemDo(qint64 lote) {
        return one("SELECT ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", lote}})
            .toInt();
    }
    // Opens the list for one lot and one weight type, "M" or "V". The text is set before the
    // parameters are looked up by name. The advance is fixed at 250 so a test can recognise it in
    // the result. A caller reusing the dataset closes it first.
    void abre(db::Dataset& d, qint64 lote, qint64 ordem, const char* tipo) {
        d.SetConnection(db.get());
        d.SQL().setText(SqlLoteAbatePreco());
        d.ParamByName("ID_LOTE_ABATE").SetValue(static_cast<long long>(lote));
        d.ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(static_cast<long long>(ordem));
        d.ParamByName("CODIGO_EMPRESA").SetValue(1);
        d.ParamByName("ADIANTAMENTO").SetValue(250.0);
        d.ParamByName("TIPO_PESO").SetValue(tipo);
        d.Open();
    }
    // A settlement of the lot (and optionally of a second one) with its figures.
    void acerto(qint64 id, qint64 ordem, const std::vector<qint64>& lotes, double despesas, double funrural,
                int cancelado = 0) {
        // The settlement is stored as not closed (ENCERRADO 0); cancelled or not is the caller's
        // choice, so both kinds can sit on the same lot.
        db->execute(
            "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO, ENCERRADO, VALOR_DESPESAS, "
            "VALOR_FUNRURAL) VALUES (:A, :O, :C, 0, :D, :F)",
            {{"A", id}, {"O", ordem}, {"C", cancelado}, {"D", despesas}, {"F", funrural}});
        // One link row per lot. The number of links matters to the summary, which divides the
        // settlement's funrural by it.
        for (qint64 l : lotes)
            db->execute("INSERT INTO KORVA_PEC.ACERTO_LOTE (ID_ACERTO, ID_LOTE_ABATE) VALUES (:A, :L)",
                        {{"A", id}, {"L", l}});
    }
    static double num(const db::Dataset& d, const char* campo) { return d.FieldByName(campo).AsFloat(); }
};

TEST_F(RegrasPrecosLoteTeste, ListReadsTheLotsRowsWithTheirSettlementFigures) {
    const auto [lote, ordem] = loteCarcacas();
    // Links already in the demo would add their own expenses and funrural to the expected figures,
    // so the lot starts with none.
    db->execute("DELETE FROM KORVA_PEC.ACERTO_LOTE WHERE ID_LOTE_ABATE = :L", {{"L", lote}});
    acerto(9001, ordem, {lote}, 120, 40);
    acerto(9002, ordem, {lote}, 999, 999, 1);  // cancelled: not counted
    // Taxes of the settlement's notes: IRRF and CSLL, a counter-note's left out.
    db->execute(
        "INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO_NOTA) "
        "VALUES (9001, 71, 'E')");
    db->execute(
        "INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO_NOTA) "
        "VALUES (9001, 72, 'C')");
    // Rows 1 and 2 are the ones expected back, 15.5 as IRRF (type 5) and 4.25 as CSLL (type 11).
    // Row 3 has the right type but hangs on the 'C' note, row 4 the right note but type 7. Their
    // 1000 is large enough that letting either in would show at once: IRRF would read 1015.5 with
    // row 3.
    for (const auto& [id, nota, tipo, valor] : std::vector<std::tuple<int, int, int, double>>{
             {1, 71, 5, 15.5}, {2, 71, 11, 4.25}, {3, 72, 5, 1000}, {4, 71, 7, 1000}})
        db->execute(
            "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_TIPO_IMPOSTO, "
            "CODIGO_TIPO_TRIBUTACAO, IMPOSTO_CREDITADO) VALUES (:I, :N, :T, 1, :V)",
            {{"I", id}, {"N", nota}, {"T", tipo}, {"V", valor}});
    // A live row on a carcass-weight order is never listed.
    db->execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO, QUANTIDADE, PESO) "
        "VALUES (99001, :L, 'V', 3, 1200)",
        {{"L", lote}});

    db::Dataset d;
    abre(d, lote, ordem, "M");
    // Fatal on an empty list, because the checks below read fields of the current row.
    ASSERT_GT(d.RecordCount(), 0);
    // The expected head count comes from the stored carcass rows themselves, so it holds whatever
    // the demo contains. The inserted live row's 3 heads are outside it.
    const double cabecas = one("SELECT SUM(QUANTIDADE) FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :L AND "
                               "TIPO_PESO = 'M' AND QUANTIDADE > 0",
                               {{"L", lote}})
                               .toDouble();
    EXPECT_DOUBLE_EQ(num(d, "QUANTIDADE_TOTAL"), cabecas);
    // With the cancelled settlement counted this would be 1119, and the funrural below 1039.
    EXPECT_DOUBLE_EQ(num(d, "DESPESAS"), 120);
    EXPECT_DOUBLE_EQ(num(d, "FUNRURAL"), 40);
    EXPECT_DOUBLE_EQ(num(d, "VALOR_IRRF"), 15.5);
    EXPECT_DOUBLE_EQ(num(d, "VALOR_CSLL"), 4.25);
    // The lot's own tables play no part here: it is the value bound to ADIANTAMENTO by the helper.
    EXPECT_DOUBLE_EQ(num(d, "VALOR_ADIANTAMENTO"), 250);
    EXPECT_EQ(d.FieldByName("TIPO_PESO").AsString(), "Morto");
    EXPECT_EQ(d.FieldByName("UNIDADE_COMPRA").AsString(), "@");
    EXPECT_EQ(d.FieldByName("RASTREADO").AsString(), "N");
    EXPECT_FALSE(d.FieldByName("ESPECIE PESAGEM").AsString().empty());
    d.Close();
    // Same dataset, now asking for live rows: row 99001 matches the lot and the type, yet the
    // order's carcass weight keeps it out.
    abre(d, lote, ordem, "V");
    EXPECT_EQ(d.RecordCount(), 0);
}

TEST_F(RegrasPrecosLoteTeste, ALiveWeightOrderListsItsLiveAndCarcassRowsAndStoresTheTypedDiscount) {
    const Value lote =
        one("SELECT MIN(L.ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE L, KORVA_PEC.ORDEM_COMPRA_GADO O WHERE "
            "O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO AND O.PESO_MORTO = 0");
    // MIN over no rows gives null, not an empty result, so the missing lot has to be caught here
    // before its key is used.
    ASSERT_FALSE(lote.isNull()) << "the demo has a live-weight order with a lot";
    const qint64 ordem = ordemDo(lote.toInt());
    db::Dataset d;
    abre(d, lote.toInt(), ordem, "M");
    EXPECT_GT(d.RecordCount(), 0);
    d.Close();
    abre(d, lote.toInt(), ordem, "V");
    ASSERT_GT(d.RecordCount(), 0);
    EXPECT_EQ(d.FieldByName("TIPO_PESO").AsString(), "Vivo");
    // Two separate discounts: DESCONTO is the typification's, while DESCONTO EFETUADO is the typed
    // one, which the table stores in its DESCONTO column, as the update check below shows.
    EXPECT_DOUBLE_EQ(num(d, "DESCONTO"), 0);  // no typification discount on live rows
    EXPECT_DOUBLE_EQ(num(d, "DESCONTO EFETUADO"), 2);

    // The edit goes through the cache: Post ends the edit, ApplyUpdates sends it with the
    // statement set on the next line, and CommitUpdates closes the round. Both settings must be in
    // place before Edit.
    d.SetCachedUpdates(true);
    d.UpdateObject().ModifySQL().setText(SqlAtualizaLoteAbatePreco());
    // Taken before the edit, so the stored row can be read back by key independently of the
    // dataset.
    const Value chave = d.FieldByName("ID_LOTE_ABATE_PRECO").Value();
    d.Edit();
    d.FieldByName("DESCONTO EFETUADO").SetValue(3.5);
    // A cleared funrural discount must read back as 0 from the table.
    d.FieldByName("VALOR_DESCONTO_FUNRURAL").Clear();
    d.Post();
    d.ApplyUpdates();
    d.CommitUpdates();
    EXPECT_DOUBLE_EQ(
        one("SELECT DESCONTO FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE_PRECO = :P", {{"P", chave}})
            .toDouble(),
        3.5);
    EXPECT_DOUBLE_EQ(one("SELECT VALOR_DESCONTO_FUNRURAL FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE_PRECO = "
                         ":P",
                         {{"P", chave}})
                         .toDouble(),
                     0);
}

TEST_F(RegrasPrecosLoteTeste, CarcassWeightTakesTheNewestWeighingsByKeyWhateverTheStoredOrder) {
    const auto [lote, ordem] = loteCarcacas();
    // Any demo weighing with a higher key would displace the ones inserted here.
    db->execute("DELETE FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L", {{"L", lote}});
    // Stored in the order 30, 10, 20, 40: the newest two by key are 40 and 30.
    struct Pesagem {
        int chave, classe;
        double peso1;
        // Held as a Value, unlike peso1, so that one weighing can have a null second half.
        Value peso2;
    };
    // Per weighing the halves add to 110 (930), 220 (910), 300 (920) and 55 (940). Key 950 is the
    // highest of all but belongs to class 2: if the limit were applied before the class filter, it
    // would take one of the two places and the first sum would be 1054 instead of 165.
    for (const Pesagem& p : {Pesagem{930, 1, 100, 10.0}, Pesagem{910, 1, 200, 20.0}, Pesagem{920, 1, 300, Value()},
                             Pesagem{940, 1, 50, 5.0}, Pesagem{950, 2, 999, 0.0}})
        db->execute(
            "INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, PESO1, PESO2, "
            "ID_ESPECIE_GADO, ID_CLASSIFICACAO_PESAGEM, ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO) VALUES (:K, :L, "
            ":P1, :P2, 1, :C, 1, 1)",
            {{"K", p.chave}, {"L", lote}, {"P1", p.peso1}, {"P2", p.peso2}, {"C", p.classe}});
    // The key is the lot followed by the row's attributes; the second member is the weighing
    // class, the one varied in the last check.
    const ChaveLinhaPreco k{lote, 1, 1, 1, 1};
    EXPECT_EQ(*PesoBalancaCarcacas(*db, k, 2), M(55 + 110));
    EXPECT_EQ(*PesoBalancaCarcacas(*db, k, 3), M(55 + 110 + 300));  // a missing half counts 0
    // Asking for more heads than there are weighings is no error: the four that match are summed,
    // 685.
    EXPECT_EQ(*PesoBalancaCarcacas(*db, k, 10), M(55 + 110 + 300 + 220));
    // Zero heads yields no value rather than a weight of 0. PesoLiquidoCarcaca takes such an
    // absent weight as a sign to keep the net weight already there.
    EXPECT_FALSE(PesoBalancaCarcacas(*db, k, 0));
    EXPECT_FALSE(PesoBalancaCarcacas(*db, {lote, 3, 1, 1, 1}, 5));  // no weighing of that class
    (void)ordem;
}

TEST_F(RegrasPrecosLoteTeste, SummaryReadsBonusesAndSharesASettlementsFunruralAmongItsLots) {
    const auto [lote, ordem] = loteCarcacas();
    db->execute("DELETE FROM KORVA_PEC.ACERTO_LOTE WHERE ID_LOTE_ABATE = :L", {{"L", lote}});
    db->execute("DELETE FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :L", {{"L", lote}});
    // Gross and net weight differ on purpose: 1500 / 15 × 300 gives the expected 30000, whereas
    // the gross 1600 would give 32000. The settled heads are null to exercise the fallback to the
    // row's heads.
    db->execute(
        "INSERT INTO KORVA_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO, QUANTIDADE, "
        "QUANTIDADE_ACERTO, PESO, PESO_LIQUIDO, VALOR_UNITARIO, ID_ESPECIE_GADO_NOTA) VALUES (99001, :L, 'M', 10, "
        "NULL, 1600, 1500, 300, 1)",
        {{"L", lote}});
    // The loyalty bonus belongs to the owner, not to the lot, so the owner is taken from the
    // order.
    db->execute(
        "INSERT INTO KORVA_PEC.BONUS_PECUARISTA (ID_ENTIDADE, BONUS_FIDELIDADE) SELECT ID_ENTIDADE_PROPRIETARIO, 1 "
        "FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
        {{"O", ordem}});
    // The three quality parts are added with null as 0: 0.25 + 0 + 0.25 makes the 0.5 % expected
    // below. The EU bonus of 2 % is stored here too, but is paid only when the caller passes the
    // property as enabled.
    db->execute(
        "INSERT INTO KORVA_PEC.BONUS_PECUARISTA_LOTE (ID_LOTE_ABATE, BONUS_UE, BONUS_PESO, BONUS_ACABAMENTO, "
        "BONUS_IDADE) VALUES (:L, 2, 0.25, NULL, 0.25)",
        {{"L", lote}});
    // The second lot key needs no matching price rows; its link alone halves the lot's share to
    // 150.
    acerto(9001, ordem, {lote, 424242}, 0, 300);  // two lots share 300
    // On an exempt order the rows' funrural would be 0 instead of 450.
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET FUNRURAL_LIVRE = 0 WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", ordem}});

    // Order and parameters are read from the database, then the flags under test are overridden in
    // memory, so the result does not hang on the demo's settings. The order comes first because
    // its company and production line select the parameters.
    OrdemPrecos o = LeOrdemPrecos(*db, ordem);
    o.participaProgramaBonus = 1;
    ParametrosPrecos p = LeParametrosPrecos(*db, o.empresa, o.linhaProducao);
    p.programaBonus = 1;
    p.imprimeInss = 0;
    // Bonuses are taken on the total after funrural: 30000 less 1.5 % is 29550, of which 1 % is
    // 295.5, 2 % is 591 and 0.5 % is 147.75.
    ResumoLote r = ResumoDoLote(*db, lote, o, p, 1, M(1.5));
    EXPECT_EQ(r.totalGeral, M(30000));
    EXPECT_EQ(r.totalCabecas, M(10));    // null settled heads are the heads
    EXPECT_EQ(r.valorFunrural, M(450));  // without the INSS print: the rows' discount
    EXPECT_EQ(r.bonusFidelidade, M(295.5));
    EXPECT_EQ(r.bonusUe, M(591));
    EXPECT_EQ(r.bonusQualidade, M(147.75));
    // With the INSS print on, the settlement's share of 150 replaces the rows' 450. The base rises
    // to 29850, so loyalty becomes 298.5 and quality 149.25; the EU bonus drops out because the
    // property is now passed as not enabled.
    p.imprimeInss = 1;
    r = ResumoDoLote(*db, lote, o, p, 0, M(1.5));
    EXPECT_EQ(r.valorFunrural, M(150));
    EXPECT_EQ(r.bonusUe, M(0));
    EXPECT_EQ(r.valorLiquido, M(29850 + 298.5 + 149.25));
}

// Each case names a moment, an order and row state, and a parameter set, and expects both the open
// columns and the flag that allows price changes. On carcass orders, entering edit derives that
// flag from the user's right, while a row change carries on with the flag passed in. In the
// live-order cases it stays false even for a user with the right.
TEST(DireitosColunasPreco, EditRightsFollowTheTable) {
    using C = ColunaPreco;
    using M = MomentoDireitos;
    ParametrosPrecos livre;  // no discount control, no quotas
    ParametrosPrecos controle;
    controle.controleDesconto = 1;
    ParametrosPrecos cota;
    cota.validarCotaOc = 1;  // without price releases or contracts the price is locked by the quota
    ParametrosPrecos cota2;
    cota2.validarCotaOc = 2;
    ParametrosPrecos balanca;
    balanca.pesagemItemRecebimento = 1;
    ParametrosPrecos segmenta;
    segmenta.segmentarAcertoVivoDestino = 1;

    struct Caso {
        const char* nome;
        SituacaoDireitos s;
        // Points at one of the local parameter sets above, which outlive the table.
        const ParametrosPrecos* p;
        std::set<C> abertas;
        bool permite;
    };
    // Five booleans in a row are easy to swap: live row, condemned row, released lot, user's
    // right, flag carried over from before.
    const auto sit = [](M m, int pesoMorto, bool viva, bool condenacao, bool liberado, bool usuario, bool permite) {
        return SituacaoDireitos{m, pesoMorto, viva, condenacao, liberado, usuario, permite};
    };
    // The columns open in the ordinary cases. Cases that lose one of them spell out their whole
    // set instead of adding to this one.
    const std::set<C> base = {C::QuantidadeAcerto, C::Funrural, C::DescontoEfetuado, C::EspeciePauta, C::EspecieNota};
    auto com = [&base](std::initializer_list<C> mais) {
        std::set<C> s = base;
        s.insert(mais);
        return s;
    };
    // Neighbouring cases differ in little, so a failure points at one rule. For instance, weighing
    // at receipt closes the weight on entering edit but also the head count on a row change, and
    // quota 2 leaves the price of a live row open only on entering edit and only to a user with
    // the right.
    const Caso casos[] = {
        {"carcass order, user may", sit(M::EntradaEdicao, 1, false, false, false, true, false), &livre,
         com({C::ValorUnitario}), true},
        {"carcass order, user may not", sit(M::EntradaEdicao, 1, false, false, false, false, false), &livre, base,
         false},
        {"carcass order, discount control",
         sit(M::EntradaEdicao, 1, false, false, false, true, false),
         &controle,
         {C::QuantidadeAcerto, C::Funrural, C::EspeciePauta, C::EspecieNota},
         false},
        {"carcass order, quota lock", sit(M::EntradaEdicao, 1, false, false, false, true, false), &cota, base, true},
        {"carcass order, row change with the flag", sit(M::TrocaLinha, 1, false, false, false, false, true), &livre,
         com({C::ValorUnitario}), true},
        {"carcass order, row change, quota 2", sit(M::TrocaLinha, 1, false, false, false, false, true), &cota2, base,
         true},
        {"carcass order, row change on a released lot",
         sit(M::TrocaLinha, 1, false, false, true, false, false),
         &livre,
         {C::QuantidadeAcerto, C::Funrural, C::DescontoEfetuado},
         false},
        {"live order, live row", sit(M::EntradaEdicao, 0, true, false, false, false, false), &livre,
         com({C::ValorUnitario, C::Classificacao, C::Tipificacao, C::Qualidade, C::Quantidade, C::Peso}), false},
        {"live order, quota 2 needs the user", sit(M::EntradaEdicao, 0, true, false, false, false, false), &cota2,
         com({C::Classificacao, C::Tipificacao, C::Qualidade, C::Quantidade, C::Peso}), false},
        {"live order, quota 2, user may", sit(M::EntradaEdicao, 0, true, false, false, true, false), &cota2,
         com({C::ValorUnitario, C::Classificacao, C::Tipificacao, C::Qualidade, C::Quantidade, C::Peso}), false},
        {"live order, row change, quota 2", sit(M::TrocaLinha, 0, true, false, false, true, false), &cota2,
         com({C::Classificacao, C::Tipificacao, C::Qualidade, C::Quantidade, C::Peso}), false},
        {"live order, condemned row",
         sit(M::EntradaEdicao, 0, true, true, false, false, false),
         &livre,
         {C::Funrural, C::EspeciePauta, C::EspecieNota, C::ValorUnitario, C::Peso},
         false},
        {"live order, weighed at receipt, entering", sit(M::EntradaEdicao, 0, true, false, false, false, false),
         &balanca, com({C::ValorUnitario, C::Classificacao, C::Tipificacao, C::Qualidade, C::Quantidade}), false},
        {"live order, weighed at receipt, row change", sit(M::TrocaLinha, 0, true, false, false, false, false),
         &balanca, com({C::ValorUnitario, C::Classificacao, C::Tipificacao, C::Qualidade}), false},
        {"live order, carcass row", sit(M::EntradaEdicao, 0, false, false, false, false, false), &livre,
         com({C::ValorUnitario}), false},
        {"live order, released lot, row change", sit(M::TrocaLinha, 0, true, false, true, false, false), &livre,
         com({C::ValorUnitario, C::Classificacao, C::Tipificacao, C::Qualidade, C::Quantidade, C::Peso}), false},
        {"live order, released lot, carcass row",
         sit(M::TrocaLinha, 0, false, false, true, false, false),
         &livre,
         {C::QuantidadeAcerto, C::Funrural, C::DescontoEfetuado, C::EspecieNota, C::ValorUnitario},
         false},
        {"live order, segmented by destination", sit(M::EntradaEdicao, 0, true, false, false, false, false), &segmenta,
         com({C::ValorUnitario, C::Classificacao, C::Qualidade}), false},
    };
    for (const auto& c : casos) {
        const DireitosColunas d = PlanoDireitosColunas(c.s, *c.p);
        // Whole sets are compared, so a column opened by mistake fails as surely as one left
        // closed.
        EXPECT_EQ(d.abertas, c.abertas) << c.nome;
        EXPECT_EQ(d.permiteAlterarPrecosLote, c.permite) << c.nome;
        // These four stay closed in every case of the table; asking through aberta also exercises
        // the lookup itself.
        for (C fechada : {C::Especie, C::DescontoTipificacao, C::PesoLiquido, C::Total})
            EXPECT_FALSE(d.aberta(fechada)) << c.nome;
    }
    // Outside editing a single column stays open.
    EXPECT_EQ(DireitosForaDaEdicao().abertas, std::set<C>{C::EspeciePauta});
}

// Covers two questions asked about a price: whether it needs a release, when it exceeds the
// calculated one, and whether changing it needs a justification. Both depend on the order, the
// parameters or both, without touching the database.
TEST(RegrasPrecosLote, PriceReleaseAndJustificationConditions) {
    ParametrosPrecos p;
    EXPECT_FALSE(ExigeLiberacaoPreco(p, M(290), M(300), false));
    p.validarCotaOc = 1;
    EXPECT_FALSE(ExigeLiberacaoPreco(p, M(290), M(300), false));  // quotas alone release nothing
    // A quota needs its method as well before a price above the calculated one asks for release:
    // 300 against 290 does, 300 against 300 does not.
    p.validarCotaMetodo = "F";
    EXPECT_TRUE(ExigeLiberacaoPreco(p, M(290), M(300), false));
    EXPECT_FALSE(ExigeLiberacaoPreco(p, M(300), M(300), false));  // not above the calculated price
    EXPECT_FALSE(ExigeLiberacaoPreco(p, M(290), M(300), true));   // already released
    ParametrosPrecos contrato;
    // Using contracts is enough by itself, with no quota setting.
    contrato.utilizaContratoMp = 1;
    EXPECT_TRUE(ExigeLiberacaoPreco(contrato, M(290), M(300), false));

    // A default order counts as a carcass-weight one; the live order further down has to set
    // pesoMorto to 0.
    OrdemPrecos carcacas;
    ParametrosPrecos motivo;
    motivo.utilizaMotivoReclassificacao = 1;
    EXPECT_TRUE(ExigeJustificativa(carcacas, motivo, M(300), M(305)));
    EXPECT_FALSE(ExigeJustificativa(carcacas, motivo, M(300), M(300)));
    EXPECT_FALSE(ExigeJustificativa(carcacas, ParametrosPrecos{}, M(300), M(305)));
    OrdemPrecos vivo;
    vivo.pesoMorto = 0;
    EXPECT_FALSE(ExigeJustificativa(vivo, motivo, M(300), M(305)));
    // A contract on the order demands the justification by itself, even with default parameters
    // and on live weight, where the reclassification setting alone did not.
    vivo.idContratoMp = 3;
    EXPECT_TRUE(ExigeJustificativa(vivo, ParametrosPrecos{}, M(300), M(305)));
}

}  // namespace
}  // namespace korva::purchase
