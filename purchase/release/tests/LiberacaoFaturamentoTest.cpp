// Releasing a lot for invoicing: the button's state per lot, every check of
// the release with its message (nothing written on a refusal), the release
// and its undo through the lot package.
#include <gtest/gtest.h>

#include <functional>

#include "purchase/release/LiberacaoFaturamento.h"
#include "purchase/tests/OrdemCompraTeste.h"

namespace korva::purchase::teste {
namespace {

using db::Value;
using korva::ui::Button;

// Checks the button's state as a pure function of the lot and the weight type, without a database
// or window. Each case gives the inputs and the state expected from them.
TEST(EstadoLiberacao, FollowsClosingReleaseAndSettlement) {
    struct Caso {
        const char* nome;
        // The three booleans after the id say, in this order, whether the lot is closed, released
        // and settled, as the case names show.
        LoteLiberacao lote;
        int pesoMorto;
        bool libera, precos;
        const char* glifo;
        // True means the button will release, false that it will undo a release, and no value that
        // neither is possible. It is empty in the same cases where the icon is empty and the
        // button disabled.
        std::optional<bool> liberado;
    };
    // The first two cases differ only in the weight type: an open lot blocks the release by
    // carcass weight (1) but not by live weight (0). In the fourth, a closed and released lot
    // without settlement keeps the button enabled for the undo, while its prices are locked. A
    // settlement then disables the undo as well.
    const Caso casos[] = {
        {"carcass lot still open", {1, false, false, false}, 1, false, false, "", std::nullopt},
        {"live-weight lot still open", {1, false, false, false}, 0, true, true, "ImageAvanca", true},
        {"closed, not released", {1, true, false, false}, 1, true, true, "ImageAvanca", true},
        {"released, no settlement", {1, true, true, false}, 1, true, false, "ImageRetorna", false},
        {"released and settled", {1, true, true, true}, 1, false, false, "", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto e = EstadoLiberacao(c.lote, c.pesoMorto);
        EXPECT_EQ(e.liberaHabilitado, c.libera);
        EXPECT_EQ(e.alteraPrecos, c.precos);
        // The commission is open exactly when the prices are, and the negotiation follows the
        // direction of the button, so neither needs a column of its own in the table.
        EXPECT_EQ(e.comissaoHabilitada, c.precos);
        EXPECT_EQ(e.glifo, QString::fromLatin1(c.glifo));
        EXPECT_EQ(e.liberado, c.liberado);
        EXPECT_EQ(e.dadosNegociacao, c.liberado);
    }
    EXPECT_EQ(EstadoLiberacao({1, true, true, false}, 1).dica,
              "Desfaz Liberação da Ordem de Compra para o Faturamento.");
    EXPECT_EQ(EstadoLiberacao({1, true, false, false}, 1).dica, "Libera Ordem de Compra para o Faturamento.");
}

// The demo's received order four days ago: its weighed lot closed at the
// slaughter, priced, with note and tax species; nothing keeps it from release.
class LiberacaoTeste : public OrdemCompraTeste {
protected:
    // Prepares a lot that passes the checks, so that a test has to spoil just one thing to provoke
    // a refusal. The context starts with the order, lot, company and slaughter date, and the cases
    // set the remaining switches.
    void SetUp() override {
        OrdemCompraTeste::SetUp();
        ctx.ordem = ordem("RE", -4);
        ASSERT_GT(ctx.ordem, 0);
        // Takes the lowest id among the closed lots, because the order may also have a lot still
        // open, which could not be released by carcass weight.
        ctx.lote = one("SELECT MIN(ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O AND "
                       "DATA_ENCERRAMENTO IS NOT NULL",
                       {{"O", ctx.ordem}})
                       .toInt();
        ctx.empresa = 1;
        db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET PESO_MORTO = 1 WHERE ID_ORDEM_COMPRA_GADO = :O",
                    {{"O", ctx.ordem}});
        ctx.dataAbate = one("SELECT DATA_ABATE FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O",
                            {{"O", ctx.ordem}})
                            .toDateTime();
    }
    Value liberadoEm() {
        return one("SELECT DATA_LIBERACAO_FAT FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", ctx.lote}});
    }
    // Changes the lot's price rows, or just those matching onde; the default condition matches
    // them all. Both texts go into the SQL unchanged, so they must be valid SQL fragments.
    void precos(const std::string& set, const std::string& onde = "1 = 1") {
        db->execute("UPDATE KORVA_PEC.LOTE_ABATE_PRECO SET " + set + " WHERE ID_LOTE_ABATE = :L AND " + onde,
                    {{"L", ctx.lote}});
    }
    // The row with the lowest id serves as the fixed target: cases that spoil a single row use it,
    // and the expected messages take their descriptions from it.
    qint64 primeiroPreco() {
        return one("SELECT MIN(ID_LOTE_ABATE_PRECO) FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :L",
                   {{"L", ctx.lote}})
            .toInt();
    }

    ContextoLiberacao ctx;
};

// Goes through both questions twice, first refused and then accepted. A refusal has to leave the
// stored date as it was: empty before the release, filled before the undo.
TEST_F(LiberacaoTeste, ReleasesAfterTheQuestionAndUndoesWhileNoSettlementUsesIt) {
    ui.answer(Button::No);
    EXPECT_EQ(LiberaFaturamento(*db, ctx), ResultadoLiberacao::Desistiu);
    EXPECT_TRUE(liberadoEm().isNull());

    ui.answer(Button::Yes);
    ASSERT_EQ(LiberaFaturamento(*db, ctx), ResultadoLiberacao::Liberado);
    EXPECT_EQ(ui.lastMessage(), "Deseja liberar a ordem de compra para o faturamento?");
    EXPECT_FALSE(liberadoEm().isNull());
    // The lot is read back from the database, so this also shows that the stored release leads to
    // the undo state of the button.
    const auto lote = LeLoteLiberacao(*db, ctx.lote);
    ASSERT_TRUE(lote);
    EXPECT_EQ(EstadoLiberacao(*lote, 1).glifo, "ImageRetorna");

    ui.answer(Button::No);
    EXPECT_EQ(DesfazLiberacaoFaturamento(*db, ctx.lote), ResultadoLiberacao::Desistiu);
    EXPECT_FALSE(liberadoEm().isNull());
    ui.answer(Button::Yes);
    EXPECT_EQ(DesfazLiberacaoFaturamento(*db, ctx.lote), ResultadoLiberacao::Desfeito);
    EXPECT_EQ(ui.lastMessage(), "Deseja desfazer a liberação da ordem de compra para o faturamento?");
    EXPECT_TRUE(liberadoEm().isNull());
}

TEST_F(LiberacaoTeste, EachCheckRefusesWithItsMessageAndWritesNothing) {
    const QString fim = QStringLiteral("\rProcesso Interrompido");
    struct Caso {
        const char* nome;
        // The preparations are stored here and run later, one per pass of the loop. They change
        // the fixture's ctx and the database at that moment, so they must run after ctx has been
        // reset.
        std::function<void()> prepara;
        QString mensagem;
        bool perguntou = true;  // the question comes after the pen and closing checks
    };
    const Caso casos[] = {
        {"a pen of the order's receipt without lot",
         [&] {
             // Adds a pen that has no lot but shares the receipt item of the lot under test. That
             // link is what ties the pen to this order, and its number R99 appears in the message.
             db->execute(
                 "INSERT INTO KORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
                 "ID_ITEM_RECEBIMENTO_GADO, QUANTIDADE, NUMERO_CURRAL) SELECT 9901, NULL, "
                 "ID_ITEM_RECEBIMENTO_GADO, 3, 'R99' FROM KORVA_PEC.LOTE_ABATE_CURRAL WHERE ID_LOTE_ABATE = :L",
                 {{"L", ctx.lote}});
         },
         "Atenção!\r\rExiste Curral não alocado para o Abate:\rR99 - ( %ESPECIE_ITEM% )\r\rVerifique a Escala do "
         "Abate!",
         false},
        {"lot not closed at the slaughter",
         [&] {
             db->execute("UPDATE KORVA_PEC.LOTE_ABATE SET DATA_ENCERRAMENTO = NULL WHERE ID_LOTE_ABATE = :L",
                         {{"L", ctx.lote}});
         },
         "Atenção!! \r\rEste lote não pode ser liberado para o faturamento, pois não foi encerrado no Abate.", false},
        {"contract tab shown, settlement not released", [&] { ctx.abaPrecoContratualVisivel = true; },
         "Atenção! Ordem de Compra não liberada para acerto, verifique na aba Preço Contratual.\rProcesso "
         "Interrompido"},
        {"discount control, one combination missing from the order's table",
         [&] {
             ctx.controleDesconto = 1;
             // First gives the company a discount row for each combination of class, typification
             // and quality found in the lot, with ids from 9001 up. ROWNUM is applied outside the
             // DISTINCT query, so each combination gets one number.
             db->execute(
                 "INSERT INTO KORVA_PEC.TABELA_DESCONTO (ID_TABELA_DESCONTO, CODIGO_EMPRESA, "
                 "ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, PERCENTUAL_DESCONTO) SELECT "
                 "9000 + ROWNUM, 1, ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, 1 FROM "
                 "(SELECT DISTINCT ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA FROM "
                 "KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :L)",
                 {{"L", ctx.lote}});
             // Then copies these rows to the order, except the combination of the first price row.
             // With three combinations, two would be copied, and the message has to name the one
             // left out.
             db->execute(
                 "INSERT INTO KORVA_PEC.ORDEM_COMPRA_TABELA_DESCONTO (ID_OC_TABELA_DESCONTO, ID_TABELA_DESCONTO, "
                 "ID_ORDEM_COMPRA_GADO, PERCENTUAL_DESCONTO) SELECT ID_TABELA_DESCONTO, ID_TABELA_DESCONTO, :O, 1 "
                 "FROM KORVA_PEC.TABELA_DESCONTO T WHERE ID_TABELA_DESCONTO > 9000 AND NOT EXISTS (SELECT 1 FROM "
                 "KORVA_PEC.LOTE_ABATE_PRECO P WHERE P.ID_LOTE_ABATE_PRECO = :P AND P.ID_CLASSIFICACAO_PESAGEM = "
                 "T.ID_CLASSIFICACAO_PESAGEM AND P.ID_TIPIFICACAO_GADO = T.ID_TIPIFICACAO_GADO AND "
                 "P.ID_QUALIDADE_CARCACA = T.ID_QUALIDADE_CARCACA)",
                 {{"O", ctx.ordem}, {"P", primeiroPreco()}});
         },
         "Operação não permitida! Não existe negociação de desconto cadastrada para a \rEspécie: %ESPECIE%\r"
         "Classificação: %CLASSE%\rTipificação: %TIPO%\rQualidade: %QUALIDADE%" +
             fim},
        {"unit price rounding to zero", [&] { precos("VALOR_UNITARIO = 0.004"); },
         "Existe Classificação sem Valor Unitário Preenchido ou Valor Unitário menor ou igual a zero." + fim},
        {"note species missing on a cancelled lot",
         [&] {
             // The missing note species blocks only together with the cancelled state set next;
             // the last test shows that an active lot passes without it.
             precos("ID_ESPECIE_GADO_NOTA = NULL");
             db->execute("UPDATE KORVA_PEC.LOTE_ABATE SET SITUACAO_LOTE = 'C' WHERE ID_LOTE_ABATE = :L",
                         {{"L", ctx.lote}});
         },
         "Existe Classificação sem Espécie Nota Preenchida." + fim},
        {"tax species missing", [&] { precos("ESPECIE_PAUTA = NULL"); },
         "Existe Classificação sem Espécie Pauta Preenchida." + fim},
        {"discount missing", [&] { precos("DESCONTO = NULL"); }, "Existe Classificação sem Desconto Preenchido." + fim},
        {"net weight truncating to zero", [&] { precos("PESO_LIQUIDO = 0.9"); },
         "Existe Classificação sem Peso Líquido Preenchido ou Peso Líquido menor ou igual a zero." + fim},
        {"tax species other than the class's",
         [&] {
             // Shifts the tax species of one row only, so a single mismatch among otherwise
             // matching rows has to be enough for the refusal.
             precos("ESPECIE_PAUTA = ESPECIE_PAUTA + 50", "ID_LOTE_ABATE_PRECO = " + std::to_string(primeiroPreco()));
         },
         "Existe Espécie Pauta diferente da Espécie Abatida." + fim},
        {"typification missing", [&] { precos("ID_TIPIFICACAO_GADO = NULL"); },
         "Tipificação das Pesagens não informada." + fim},
        {"live weight: more carcass heads than live heads",
         [&] {
             ctx.pesoMorto = 0;
             // Adds a live-weight row ('V') with a single head, copied from the first price row so
             // that species and prices stay valid. The lot's carcass rows count more heads than
             // that, which is the difference to be refused.
             db->execute(
                 "INSERT INTO KORVA_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, "
                 "ID_CLASSIFICACAO_PESAGEM, ID_ESPECIE_GADO, ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, TIPO_PESO, "
                 "QUANTIDADE, PESO, PESO_LIQUIDO, VALOR_UNITARIO, VALOR_UNITARIO_ORIGINAL, ID_ESPECIE_GADO_NOTA, "
                 "ESPECIE_PAUTA, DESCONTO) SELECT 99001, ID_LOTE_ABATE, ID_CLASSIFICACAO_PESAGEM, ID_ESPECIE_GADO, "
                 "ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, 'V', 1, 450, 450, VALOR_UNITARIO, VALOR_UNITARIO, "
                 "ID_ESPECIE_GADO_NOTA, ESPECIE_PAUTA, 0 FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE_PRECO "
                 "= :P",
                 {{"P", primeiroPreco()}});
         },
         "Quantidades divergentes entre peso vivo e peso morto da Espécie %ESPECIE%." + fim},
        {"price releases in use and no payment term",
         [&] {
             db->execute(
                 "UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_LIBERACAO_PRECO = 1 WHERE "
                 "CODIGO_EMPRESA = 1");
             // Both steps are needed: the parameter makes the payment terms compulsory, and
             // deleting them makes the order fail that rule.
             db->execute("DELETE FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :O",
                         {{"O", ctx.ordem}});
         },
         "É necessário cadastrar a(s) forma(s) de pagamento(s) para a Ordem de Compra!"},
        {"commission shown and empty", [&] { ctx.comissaoVisivel = true, ctx.comissaoInformada = false; },
         "É necessário informar o Valor da Comissão para poder liberar a Ordem de Compra para Faturamento!" + fim},
    };
    // The descriptions of the first price row and of the lot's receipt item.
    db::Cursor d = db->query(
        "SELECT E.DESCRICAO, C.DESCRICAO, T.DESCRICAO, Q.DESCRICAO FROM KORVA_PEC.LOTE_ABATE_PRECO P, "
        "KORVA_PEC.ESPECIE_GADO E, KORVA_PEC.CLASSIFICACAO_PESAGEM C, KORVA_PEC.TIPIFICACAO_GADO T, "
        "KORVA_PEC.QUALIDADE_CARCACA Q WHERE E.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO_NOTA AND "
        "C.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM AND T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO "
        "AND Q.ID_QUALIDADE_CARCACA = P.ID_QUALIDADE_CARCACA AND P.ID_LOTE_ABATE_PRECO = :P",
        {{"P", primeiroPreco()}});
    // The descriptions are read before the loop, while the data is intact. Some cases empty the
    // note species or the typification, and these joins would then find no row.
    ASSERT_TRUE(d.next());
    const QStringList nomes{d.value(0).toQString(), d.value(1).toQString(), d.value(2).toQString(),
                            d.value(3).toQString()};
    d.close();
    const QString especieItem =
        one("SELECT E.DESCRICAO FROM KORVA_PEC.LOTE_ABATE_CURRAL L, KORVA_PEC.ITEM_RECEBIMENTO_GADO I, "
            "KORVA_PEC.ESPECIE_GADO E WHERE I.ID_ITEM_RECEBIMENTO_GADO = L.ID_ITEM_RECEBIMENTO_GADO AND "
            "E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO AND L.ID_LOTE_ABATE = :L",
            {{"L", ctx.lote}})
            .toQString();
    // A copy of the untouched context, restored at the start of each pass. Without it a switch set
    // by one case, such as the discount control, would stay on and could refuse the next case for
    // the wrong reason.
    const ContextoLiberacao base = ctx;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case works inside its own transaction and is rolled back at the end, so the rows it
        // spoils are whole again for the next one.
        db->startTransaction();
        ctx = base;
        c.prepara();
        ui.calls.clear();
        // An answer is queued only when the case gets as far as the question. For the early
        // refusals it would stay unused and be taken by a later case.
        if (c.perguntou) ui.answer(Button::Yes);
        EXPECT_EQ(LiberaFaturamento(*db, ctx), ResultadoLiberacao::Recusado);
        // Replacing works on a copy, because the cases are constant. Messages without placeholders
        // pass through unchanged.
        EXPECT_EQ(ui.lastMessage(), QString(c.mensagem)
                                        .replace("%ESPECIE_ITEM%", especieItem)
                                        .replace("%ESPECIE%", nomes[0])
                                        .replace("%CLASSE%", nomes[1])
                                        .replace("%TIPO%", nomes[2])
                                        .replace("%QUALIDADE%", nomes[3]));
        // Two calls are the question and the refusal, one is the refusal alone. Together with the
        // empty queue this proves where in the sequence the check stopped.
        EXPECT_EQ(ui.calls.size(), c.perguntou ? 2u : 1u);
        EXPECT_EQ(ui.pending(), 0u);
        EXPECT_TRUE(liberadoEm().isNull());
        db->rollback();
    }
}

// The counterpart of the refusals: two gaps in the price rows that must be let through. It calls
// the price check directly, so no question is asked.
TEST_F(LiberacaoTeste, RenderingPlantRowsAndNoteSpeciesOfActiveLotsDoNotBlock) {
    const qint64 p = primeiroPreco();
    // Marks the typification of the first price row as rendering plant. The mark sits on the
    // typification itself, so other rows using it are covered too.
    db->execute(
        "UPDATE KORVA_PEC.TIPIFICACAO_GADO SET GRAXARIA = 1 WHERE ID_TIPIFICACAO_GADO = (SELECT "
        "ID_TIPIFICACAO_GADO FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE_PRECO = :P)",
        {{"P", p}});
    // The unit price is removed from the marked row only, while the note species goes from the
    // whole lot. No value in return means that no check found a reason to refuse.
    precos("VALOR_UNITARIO = NULL", "ID_LOTE_ABATE_PRECO = " + std::to_string(p));
    precos("ID_ESPECIE_GADO_NOTA = NULL");
    EXPECT_EQ(VerificaPrecos(*db, ctx.lote, 1), std::nullopt);
}

}  // namespace
}  // namespace korva::purchase::teste
