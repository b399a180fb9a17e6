/*
 * Runs SQL statements and stored procedures against each test's own copy of the demo database.
 * SetUp picks one settled lot and one closed lot with their orders, and the first test walks a
 * table of statements over them, building each case's parameters just before it runs. Those cases
 * share one connection and are not undone in between, so their order in the table matters. The
 * remaining tests check results: what closing, releasing and budget recounting write to the
 * tables, how the business day is computed, and whether past demo orders are complete.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

#include "hostdb/StoredPackages.h"
#include "hostdb/tests/HostDbFixture.h"

namespace korva::hostdb::test {
namespace {

using db::DbError;
using db::Params;
using db::Value;

// The demo lots the statements run on: one settled (calculated order), one
// closed but not released (received order), and their orders.
class LoteSqlTest : public HostDbFixture {
public:
    // The table's parameter makers read these through a reference.
    using HostDbFixture::clock;
    using HostDbFixture::one;

protected:
    // The base SetUp must run first: it copies the database files and opens the connection that
    // one() queries through.
    void SetUp() override {
        HostDbFixture::SetUp();
        // The join keeps only lots with a settlement row, and MIN settles on the same lot in every
        // run on the same data.
        loteAcertado = one("SELECT MIN(L.ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE L, KORVA_PEC.ACERTO_LOTE AL "
                           "WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND L.ID_LOTE_ABATE >= 100")
                           .toInt();
        // 'RE' on the order together with a closing date on the lot gives a lot whose weighing is
        // closed while its order is not settled. Most of the changing cases work on this lot,
        // because the procedures refuse some actions on settled ones.
        loteEncerrado = one("SELECT MIN(L.ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE L, KORVA_PEC.ORDEM_COMPRA_GADO O "
                            "WHERE O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO AND O.SITUACAO = 'RE' AND "
                            "L.DATA_ENCERRAMENTO IS NOT NULL")
                            .toInt();
        // The orders are looked up from the lots, so both lots must be known by now; this also
        // keeps each lot and order a matching pair.
        ordemAcertada = ordemDe(loteAcertado);
        ordemRecebida = ordemDe(loteEncerrado);
        // Both lots have to exist. With an id that matches nothing, the UPDATE and DELETE cases
        // would touch no row and still pass; a fatal failure in SetUp makes gtest skip the test
        // body.
        ASSERT_GT(loteAcertado, 0);
        ASSERT_GT(loteEncerrado, 0);
    }
    // Returns the order that owns a lot. The lot id is a primary lookup value here, bound as an
    // integer, unlike the statements under test, which get their keys through id().
    std::int64_t ordemDe(std::int64_t lote) {
        return one("SELECT ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L", {{"L", lote}})
            .toInt();
    }
    // Reads one column of one lot. The column name is pasted into the SQL because a name cannot be
    // a bind parameter, so pass only literals from the test code; the lot id is bound.
    Value doLote(const char* coluna, std::int64_t lote) {
        return one(std::string("SELECT ") + coluna + " FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L",
                   {{"L", lote}});
    }
    // The window binds keys as floating-point values.
    static Value id(std::int64_t v) { return static_cast<double>(v); }
    // Lines of a query component, joined as it sends them.
    static std::string linhas(std::initializer_list<const char*> ls) {
        std::string out;
        // Every line gets its CR LF, the last one too: {"BEGIN", "END;"} becomes
        // "BEGIN\r\nEND;\r\n". The statements therefore also prove that the SQL parser accepts
        // these line ends.
        for (const char* l : ls) out += std::string(l) + "\r\n";
        return out;
    }

public:
    // Public because the parameter makers sit in a test class derived from LoteSqlTest and reach
    // these through a LoteSqlTest reference, which C++ does not allow for protected members.
    std::int64_t loteAcertado = 0, loteEncerrado = 0, ordemAcertada = 0, ordemRecebida = 0;
};

// One statement of the table. The parameters are a function rather than ready values, so that
// lookups inside it run when the case's turn comes and see what the earlier cases changed.
struct Caso {
    const char* nome;
    std::string sql;
    std::function<Params(LoteSqlTest&)> params;
    // Zero or more is an exact row count. -2 marks a query that is run and read to its end without
    // checking the count, for results that depend on how the demo is filled.
    int linhasEsperadas;  // -1: a statement or block, not a query
};

// Runs the table from top to bottom on one connection. Some cases prepare the state for later
// ones, such as linking an order before the query that expects it linked, so a new case belongs
// where the data suits it and must not disturb those below.
TEST_F(LoteSqlTest, EveryStatementOfTheLotAndTermWindowsRunsWithItsParameters) {
    // Each argument is one line of the statement. Adjacent literals without a comma between them
    // are joined by the compiler into a single line, so a comma here changes the text that is
    // sent.
    const auto L = [](auto... ls) { return linhas({ls...}); };
    using T = LoteSqlTest;
    const std::vector<Caso> casos = {
        {"budget recount",
         L("begin ",
           "   KORVA_PEC.PKG_ALCADA_COMPRA_DIARIA.REPROCESSA_SALDO_PELA_OC(:P_CODIGO_EMPRESA,:P_ID_ORDEM_COMPRA_GADO);",
           "   COMMIT; ", "end; "),
         [](T& t) {
             // The block ends in COMMIT, which reaches only this test's copy of the database
             // files. Numeric parameters are doubles throughout the table, the way the window
             // binds them.
             return Params{{"P_CODIGO_EMPRESA", 1.0}, {"P_ID_ORDEM_COMPRA_GADO", id(t.ordemRecebida)}};
         },
         -1},
        {"cancel lot",
         L(" update korva_pec.lote_abate set situacao = 'C'  ", "  where id_lote_abate = :id_lote_abate "),
         [](T& t) {
             // Puts the lot in state 'C'; the next case sets it to 'A', so the rest of the table
             // does not work on a cancelled lot. Keep the two together and in this order.
             return Params{{"id_lote_abate", id(t.loteEncerrado)}};
         },
         -1},
        {"return lot",
         L(" update korva_pec.lote_abate set situacao = 'A'  ", "  where id_lote_abate = :id_lote_abate "),
         [](T& t) {
             return Params{{"id_lote_abate", id(t.loteEncerrado)}};
         },
         -1},
        {"order received",
         L("  select 1         ", "    from korva_pec.item_recebimento_gado i,              ",
           "         korva_pec.recebimento_gado r                    ",
           "   where i.id_recebimento_gado = r.id_recebimento_gado   ",
           "     and r.id_ordem_compra_gado = :id_ordem_compra_gado  "),
         [](T& t) {
             // The count is exact, so the received order must have one receipt item: the join
             // gives a row per item, and a second item in the demo would make this 2.
             return Params{{"id_ordem_compra_gado", id(t.ordemRecebida)}};
         },
         1},
        {"order has a lot",
         L(" SELECT 1 FROM korva_pec.lote_abate ", "  WHERE id_ordem_compra_gado = :id_ordem_compra_gado  "),
         [](T& t) {
             // One row per lot, so this relies on the settled order having a single lot.
             return Params{{"id_ordem_compra_gado", id(t.ordemAcertada)}};
         },
         1},
        {"order's lot closed",
         L(" SELECT max(1) encerrado ", "   FROM korva_pec.lote_abate ", "  WHERE data_encerramento IS NOT NULL ",
           "    AND usuario_encerramento IS NOT NULL ", "    AND id_ordem_compra_gado = :id_ordem_compra_gado "),
         [](T& t) {
             // MAX without GROUP BY yields one row even when nothing matches, with NULL in it. The
             // expected 1 therefore holds for open and closed lots alike.
             return Params{{"id_ordem_compra_gado", id(t.ordemRecebida)}};
         },
         1},
        {"order settled",
         L(" select 1 ", "   from korva_pec.acerto a ", " where a.id_ordem_compra_gado = :id_ordem_compra_gado ",
           "   and a.cancelado = 0 "),
         [](T& t) {
             // Needs the settled order, with one settlement that is not cancelled; a row with
             // cancelado = 1 would not count.
             return Params{{"id_ordem_compra_gado", id(t.ordemAcertada)}};
         },
         1},
        {"funrural typed",
         L(" SELECT /*PRG# 3362*/ digita_funrural_ordem_compra ", "   FROM korva_pec.parametros ",
           "  WHERE codigo_empresa = :empresa "),
         [](T&) {
             return Params{{"empresa", 1.0}};
         },
         1},
        {"class search",
         "SELECT /*PRG# 3362*/ C.ID_CLASSIFICACAO_PESAGEM \"Código\", C.DESCRICAO \"Descrição\" FROM "
         "KORVA_PEC.CLASSIFICACAO_PESAGEM C WHERE C.ID_ESPECIE_GADO = 1 AND C.CODIGO_EMPRESA = 1",
         [](T&) { return Params{}; }, -2},
        {"typification search",
         "SELECT /*PRG# 3362*/ T.ID_TIPIFICACAO_GADO \"Código\", T.DESCRICAO \"Descrição\" FROM "
         "KORVA_PEC.TIPIFICACAO_GADO T",
         [](T&) { return Params{}; }, 6},
        {"quality search",
         "SELECT /*PRG# 3362*/ T.ID_QUALIDADE_CARCACA \"Código\", T.DESCRICAO \"Descrição\" FROM "
         "KORVA_PEC.QUALIDADE_CARCACA T",
         [](T&) { return Params{}; }, 4},
        {"reasons", L("SELECT /*PRG# 8018*/ *", "   FROM KORVA_PEC.MOTIVO_RECLASSIFICACAO"),
         [](T&) { return Params{}; }, -2},
        {"price justification",
         L(" update /*PRG# 8018*/ korva_pec.lote_abate_preco ",
           "    set id_motivo_reclassificacao = :id_motivo_reclassificacao ",
           "  where id_lote_abate_preco = :id_lote_abate_preco "),
         [](T& t) {
             // Reason 1 is inserted just before the loop, which is early enough because this
             // function is not called until then. If the lot had no price row, MIN would give NULL
             // and the update would match nothing.
             return Params{
                 {"id_motivo_reclassificacao", 1.0},
                 {"id_lote_abate_preco", t.one("SELECT MIN(ID_LOTE_ABATE_PRECO) FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE "
                                               "ID_LOTE_ABATE = :L",
                                               {{"L", t.loteEncerrado}})}};
         },
         -1},
        {"lot released",
         L(" select 1 ", " from korva_pec.lote_abate l ", "  where l.id_lote_abate = :id_lote_abate ",
           "    and l.data_liberacao_fat is not null  "),
         [](T& t) {
             // The settled lot is used because it carries a release date. The closed lot is not
             // released at this point; that happens further down the table.
             return Params{{"id_lote_abate", id(t.loteAcertado)}};
         },
         1},
        {"lot prices again",
         L(" begin  ", " korva_pec.pkg_ordem_compra_gado.gerar_lote_abate_preco_lote(:id_lote_abate); ", " end; "),
         [](T& t) {
             return Params{{"id_lote_abate", id(t.loteEncerrado)}};
         },
         -1},
        {"negotiated prices",
         L(" begin  ", "   korva_pec.pkg_preco_originacao.carregar_precos_negociacao(:p_id_ordem_compra_gado); ",
           " end; "),
         [](T& t) {
             return Params{{"p_id_ordem_compra_gado", id(t.ordemRecebida)}};
         },
         -1},
        {"species search",
         "select id_especie_gado \"Código\", Descricao \"Descrição\", Sexo \"Sexo\" from korva_pec.especie_gado",
         [](T&) { return Params{}; }, -2},
        {"slaughter start",
         L(" update korva_pec.lote_abate ", "    set data_inicio = :data_inicio ",
           " where id_lote_abate = :id_lote_abate "),
         [](T& t) {
             // Binds the fixture's fixed clock as a date value, not as text, so no date format
             // takes part.
             return Params{{"data_inicio", t.clock}, {"id_lote_abate", id(t.loteEncerrado)}};
         },
         -1},
        {"weighings counted",
         L(" select * from( ",
           " select count(*) quantidade, min(id_carcaca_pesagem) primeira, max(id_carcaca_pesagem) ultima, ",
           "        max(carcaca1) ultima_carcaca1, max(carcaca2) ultima_carcaca2 ",
           "   from korva_pec.carcaca_pesagem where id_lote_abate = :id_lote_abate )"),
         [](T& t) {
             // The inner aggregates give one row for a lot without weighings as well: quantidade 0
             // and NULL in the other columns. The count of 1 does not depend on the demo's
             // weighings.
             return Params{{"id_lote_abate", id(t.loteEncerrado)}};
         },
         1},
        {"generated weighing",
         L("INSERT INTO KORVA_PEC.CARCACA_PESAGEM ",
           "(ID_CARCACA_PESAGEM, ID_CLASSIFICACAO_PESAGEM, CARCACA1, CARCACA2, PESO1, PESO2, ORIGEM, "
           "ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO, ID_LOTE_ABATE, ID_ESPECIE_GADO, MODIFICADO) VALUES ",
           "(:ID_CARCACA_PESAGEM, :ID_CLASSIFICACAO_PESAGEM, :CARCACA1, :CARCACA2, :PESO1, :PESO2, ", " 'M', ",
           ":ID_QUALIDADE_CARCACA, :ID_TIPIFICACAO_GADO, :ID_LOTE_ABATE, :ID_ESPECIE_GADO, 0)"),
         [](T& t) {
             // The key is drawn from the sequence while the parameters are built, before the
             // INSERT runs, and each call uses up a value. The row goes to the closed lot, so it
             // takes part in the later procedures until it is deleted.
             return Params{
                 {"ID_CARCACA_PESAGEM", t.one("SELECT KORVA_PEC.SQ_CARCACA_PESAGEM.NEXTVAL FROM DUAL").toDouble()},
                 {"ID_CLASSIFICACAO_PESAGEM", 0.0},
                 {"CARCACA1", 901.0},
                 {"CARCACA2", 902.0},
                 {"PESO1", 140.5},
                 {"PESO2", 139.0},
                 {"ID_QUALIDADE_CARCACA", 24.0},
                 {"ID_TIPIFICACAO_GADO", 54.0},
                 {"ID_LOTE_ABATE", id(t.loteEncerrado)},
                 {"ID_ESPECIE_GADO", 1.0}};
         },
         -1},
        {"overwritten weighing",
         L("UPDATE KORVA_PEC.CARCACA_PESAGEM ",
           "   SET ID_CLASSIFICACAO_PESAGEM = :ID_CLASSIFICACAO_PESAGEM, CARCACA1 = :CARCACA1, CARCACA2 = :CARCACA2, "
           "PESO1 = :PESO1, PESO2 = :PESO2, ID_QUALIDADE_CARCACA = 24, ID_TIPIFICACAO_GADO = 54, ID_ESPECIE_GADO = "
           ":ID_ESPECIE_GADO, MODIFICADO = 0",
           " WHERE ID_CARCACA_PESAGEM = :ID_CARCACA_PESAGEM"),
         [](T& t) {
             // Overwrites the lot's lowest-numbered weighing, so the demo's own row changes for
             // the rest of this test. Quality and typification are fixed in the SQL text and need
             // no parameters.
             return Params{
                 {"ID_CLASSIFICACAO_PESAGEM", 1.0},
                 {"CARCACA1", 1.0},
                 {"CARCACA2", 2.0},
                 {"PESO1", 141.0},
                 {"PESO2", 140.5},
                 {"ID_ESPECIE_GADO", 1.0},
                 {"ID_CARCACA_PESAGEM",
                  t.one("SELECT MIN(ID_CARCACA_PESAGEM) FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = :L",
                        {{"L", t.loteEncerrado}})}};
         },
         -1},
        {"other qualities",
         L(" UPDATE KORVA_PEC.CARCACA_PESAGEM ", "    SET ID_QUALIDADE_CARCACA = :ID_QUALIDADE_CARCACA, ",
           "        ID_TIPIFICACAO_GADO = :ID_TIPIFICACAO_GADO ", "  WHERE ID_CARCACA_PESAGEM = :ID_CARCACA_PESAGEM "),
         [](T& t) {
             // Takes the highest id of the whole table, not just of the closed lot. That is the
             // weighing generated above as long as the sequence runs ahead of the demo's ids.
             return Params{
                 {"ID_QUALIDADE_CARCACA", 2.0},
                 {"ID_TIPIFICACAO_GADO", 1.0},
                 {"ID_CARCACA_PESAGEM", t.one("SELECT MAX(ID_CARCACA_PESAGEM) FROM KORVA_PEC.CARCACA_PESAGEM")}};
         },
         -1},
        {"undo generation",
         L("delete from korva_pec.carcaca_pesagem ", " where id_carcaca_pesagem = :id_carcaca_pesagem "),
         [](T& t) {
             // Nothing is inserted since the previous case, so MAX finds the row that case
             // updated, and this one deletes it. A case that needs that weighing has to stand
             // above this one.
             return Params{
                 {"id_carcaca_pesagem", t.one("SELECT MAX(ID_CARCACA_PESAGEM) FROM KORVA_PEC.CARCACA_PESAGEM")}};
         },
         -1},
        {"half B",
         " SELECT P.UTILIZA_DESCLASSIFICACAO_BANDA   FROM KORVA_PEC.PARAMETROS P               WHERE P.CODIGO_EMPRESA "
         "= :CODIGO_EMPRESA ",
         [](T&) {
             return Params{{"CODIGO_EMPRESA", 1.0}};
         },
         1},
        {"reclassify, release and close",
         L(" BEGIN ",
           "   korva_pec.pkg_carcaca_pesagem.atualiza_bonus_tipificacao(:p_id_lote_abate, :p_codigo_empresa); ",
           "   korva_pec.pkg_lote_abate.liberar_pesagem(:p_id_lote_abate, :p_codigo_empresa); ",
           "   korva_pec.pkg_lote_abate.encerrar_pesagem(:p_id_lote_abate, :p_codigo_empresa); ", " end;      "),
         [](T& t) {
             // Each name is bound once although the block uses it three times. The lot already has
             // a closing date when the block starts, so the procedures have to accept a lot in
             // that state.
             return Params{{"p_id_lote_abate", id(t.loteEncerrado)}, {"p_codigo_empresa", 1.0}};
         },
         -1},
        {"close without changes",
         L(" BEGIN ",
           "   korva_pec.pkg_carcaca_pesagem.atualiza_bonus_tipificacao(:p_id_lote_abate, :p_codigo_empresa); ",
           "   korva_pec.pkg_lote_abate.encerrar_pesagem(:p_id_lote_abate, :p_codigo_empresa); ", "   COMMIT; ",
           " end;      "),
         [](T& t) {
             // Closes the same lot again, without the release step and with a COMMIT inside the
             // block. Running closely after the case above, it requires that a repeated closing
             // raises no error.
             return Params{{"p_id_lote_abate", id(t.loteEncerrado)}, {"p_codigo_empresa", 1.0}};
         },
         -1},
        {"reclassify a weighing",
         L("BEGIN", "  korva.pkg_rpl.enable_replication_mode;",
           "  UPDATE KORVA_PEC.CARCACA_PESAGEM SET ID_CLASSIFICACAO_PESAGEM = :ID_CLASSIFICACAO_PESAGEM, "
           "ID_QUALIDADE_CARCACA = :QUALIDADE_A, ID_TIPIFICACAO_GADO = :TIPIFICACAO_A, ID_ESPECIE_GADO = :ESPECIE_A, "
           "ID_TIPIFICACAO_GADO_B = NULL, ID_QUALIDADE_CARCACA_B = NULL, MODIFICADO = 1 WHERE ID_CARCACA_PESAGEM = "
           ":ID_CARCACA_PESAGEM;",
           "  korva.pkg_rpl.disable_replication_mode;", "EXCEPTION", "  WHEN OTHERS THEN",
           "    korva.pkg_rpl.disable_replication_mode;", "    RAISE;", "END;"),
         [](T& t) {
             // The block's exception handler turns replication mode off before it raises again, so
             // an error leaves the session in normal mode and still reaches the catch in the loop.
             // The weighing is the lowest id of the whole table.
             return Params{
                 {"ID_CLASSIFICACAO_PESAGEM", 1.0},
                 {"QUALIDADE_A", 1.0},
                 {"TIPIFICACAO_A", 2.0},
                 {"ESPECIE_A", 1.0},
                 {"ID_CARCACA_PESAGEM", t.one("SELECT MIN(ID_CARCACA_PESAGEM) FROM KORVA_PEC.CARCACA_PESAGEM")}};
         },
         -1},
        {"dead animals",
         "update KORVA_PEC.LOTE_ABATE set QTDE_MORTOS_VIAGEM = :QTDE_MORTOS_VIAGEM, QTDE_MORTOS_SEQUESTRO = "
         ":QTDE_MORTOS_SEQUESTRO where ID_LOTE_ABATE = :OLD_ID_LOTE_ABATE",
         [](T& t) {
             return Params{{"QTDE_MORTOS_VIAGEM", 1.0},
                           {"QTDE_MORTOS_SEQUESTRO", 0.0},
                           {"OLD_ID_LOTE_ABATE", id(t.loteEncerrado)}};
         },
         -1},
        {"lot closed at the slaughter",
         L(" SELECT DISTINCT 1 encerrado ", "   FROM korva_pec.lote_abate ", "  WHERE data_encerramento IS NOT NULL ",
           "    AND usuario_encerramento IS NOT NULL ", "    AND id_lote_abate = :id_lote_abate "),
         [](T& t) {
             // Wants both the closing day and the user. The closing cases above ran on this lot,
             // and encerrar_pesagem writes both columns.
             return Params{{"id_lote_abate", id(t.loteEncerrado)}};
         },
         1},
        {"pens not in a lot",
         "SELECT /*PRG#3362*/L.NUMERO_CURRAL||' - '||'( '||E.DESCRICAO||' )' CurralNaoAlocado FROM "
         "KORVA_PEC.LOTE_ABATE_CURRAL L, KORVA_PEC.ITEM_RECEBIMENTO_GADO I, KORVA_PEC.RECEBIMENTO_GADO R, "
         "KORVA_PEC.ORDEM_COMPRA_GADO O, KORVA_VEN.ENTIDADE EO, KORVA_VEN.ENTIDADE ER, KORVA_PEC.ESPECIE_GADO E, "
         "KORVA_PEC.PROPRIEDADE_RURAL P WHERE I.ID_ITEM_RECEBIMENTO_GADO = L.ID_ITEM_RECEBIMENTO_GADO AND "
         "R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO AND O.ID_ORDEM_COMPRA_GADO = R.ID_ORDEM_COMPRA_GADO AND "
         "EO.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO AND ER.ID_ENTIDADE = R.ID_ENTIDADE_PROPRIETARIO AND "
         "E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO AND P.ID_PROPRIEDADE_RURAL = R.ID_PROPRIEDADE_RURAL AND "
         "O.DATA_ABATE = :DATA_ABATE AND L.ID_LOTE_ABATE IS NULL AND o.codigo_empresa = :codigo_empresa AND "
         "O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO",
         [](T& t) {
             // The date is read from the order itself, so the date filter is not what excludes its
             // pens. The expected 0 says that no pen of this order is left without a lot.
             return Params{{"DATA_ABATE", t.one("SELECT DATA_ABATE FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE "
                                                "ID_ORDEM_COMPRA_GADO = :O",
                                                {{"O", t.ordemRecebida}})},
                           {"codigo_empresa", 1.0},
                           {"ID_ORDEM_COMPRA_GADO", id(t.ordemRecebida)}};
         },
         0},
        {"release for invoicing",
         L("BEGIN", "  korva_pec.pkg_lote_abate.liberar_faturamento(:id_lote_abate); ", "END;"),
         [](T& t) {
             // Releasing is refused for an open lot, so this needs the closed one.
             return Params{{"id_lote_abate", id(t.loteEncerrado)}};
         },
         -1},
        {"undo the release",
         L("BEGIN", "  korva_pec.pkg_lote_abate.desfazer_liberacao_faturamento(:id_lote_abate); ", "END;"),
         [](T& t) {
             // Undoes the release made by the case above. The settled lot would not do here: the
             // procedure refuses a lot that a closed settlement uses.
             return Params{{"id_lote_abate", id(t.loteEncerrado)}};
         },
         -1},
        {"release the settlement",
         L("BEGIN", "  KORVA_PEC.PKG_ORDEM_COMPRA_GADO.liberar_acerto(:ID_ORDEM_COMPRA_GADO); ", "END;"),
         [](T& t) {
             return Params{{"ID_ORDEM_COMPRA_GADO", id(t.ordemRecebida)}};
         },
         -1},
        {"undo the settlement release",
         L("BEGIN",
           "  DELETE FROM KORVA_PEC.ORDEM_COMPRA_GADO_INDICADOR WHERE ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado; ",
           "END;"),
         [](T& t) {
             // Deletes the order's indicator rows directly instead of calling a procedure. It
             // passes whether or not there are rows to delete.
             return Params{{"id_ordem_compra_gado", id(t.ordemRecebida)}};
         },
         -1},
        {"payment form by code",
         " select /*PRG# 3362*/ codigo_forma_pagamento, descricao, data, dias, tipo  from KORVA_MAT.FORMA_PAGAMENTO "
         "where codigo_forma_pagamento = :codigo",
         [](T&) {
             return Params{{"codigo", 2.0}};
         },
         1},
        {"business day", "SELECT korva_fin.pkg_financeiro.dia_util(:codigo_empresa, to_Date(:data)) DATA FROM DUAL",
         [](T& t) {
             // The bind is already a date when to_Date receives it, so the engine must accept that
             // as well as text. Selecting from DUAL gives one row whatever the day; the day itself
             // is checked in the business day test.
             return Params{{"codigo_empresa", 1.0}, {"data", t.clock}};
         },
         1},
        {"title species",
         std::string("SELECT /*PRG# 3362*/ SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO FROM "
                     "KORVA_FIN.ESPECIE_TITULO") +
             " WHERE CODIGO_ESPECIE = :CODIGO_ESPECIE ",
         [](T&) {
             return Params{{"CODIGO_ESPECIE", "DUP"}};
         },
         1},
        {"terms' sum",
         "SELECT /*PRG# 3362*/ SUM(PORCENTAGEM) TOTAL FROM KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE "
         "ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO",
         [](T& t) {
             // SUM yields one row for an order without terms too, with NULL as the total.
             return Params{{"ID_ORDEM_COMPRA_GADO", id(t.ordemRecebida)}};
         },
         1},
        {"taxpayer mask",
         "SELECT /*PRG#3357*/ DECODE(E.TIPO_ENTIDADE, 'J', C.MASCARA_CNPJ, 'F', C.MASCARA_CPF) MASCARA FROM "
         "KORVA_VEN.ENTIDADE E, KORVA.CONFIG_KORVA C WHERE E.ID_ENTIDADE = :CODIGO_ENTIDADE",
         [](T&) {
             // KORVA.CONFIG_KORVA has no join condition, so the result has one row per
             // configuration row: the expected 1 needs exactly one of them besides entity 101.
             // DECODE gives NULL for a type other than 'J' or 'F'.
             return Params{{"CODIGO_ENTIDADE", 101.0}};
         },
         1},
        {"registered account",
         "SELECT /*PRG# 3357*/ CODIGO_BANCO, AGENCIA, CONTA, NOME  FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE WHERE TIPO = "
         ":TIPO AND ID_ENTIDADE = :ID_ENTIDADE",
         [](T&) {
             return Params{{"TIPO", "C"}, {"ID_ENTIDADE", 101.0}};
         },
         -2},
        {"payee type",
         L("update KORVA_FIN.CONTA_CORRENTE_ENTIDADE", "set TIPO_PESSOA_FAVORECIDO = :tipo_entidade",
           "where ID_ENTIDADE = :id_entidade"),
         [](T&) {
             // Filters by entity only, so every account of entity 101 gets the new type, not just
             // those of one TIPO.
             return Params{{"tipo_entidade", "F"}, {"id_entidade", 101.0}};
         },
         -1},
        {"supplier code",
         "SELECT /*PRG# 3362*/ CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = :ID_ENTIDADE ",
         [](T&) {
             return Params{{"ID_ENTIDADE", 101.0}};
         },
         -2},
        {"title exists",
         " select /*PRG# 3362*/ 1 from korva_fin.titulo_pagar where sequencial_titulo_pagar = "
         ":sequencial_titulo_pagar ",
         [](T&) {
             return Params{{"sequencial_titulo_pagar", 1.0}};
         },
         -2},
        {"supplier advance",
         "SELECT /*PRG# 3362*/ id_adiantamento_fornecedor FROM KORVA_FIN.ADIANTAMENTO_FORNECEDOR WHERE "
         "sequencial_titulo_pagar = :sequencial_titulo_pagar",
         [](T&) {
             return Params{{"sequencial_titulo_pagar", 1.0}};
         },
         -2},
        {"title to its advance",
         L("Begin", "UPDATE korva_fin.titulo_pagar ",
           "   SET id_adiantamento_fornecedor = :id_adiantamento_fornecedor ",
           " WHERE sequencial_titulo_pagar = :sequencial_titulo_pagar; ", "End;"),
         [](T&) {
             // A default-made Value stands in for the advance, so the block runs with no advance
             // to point to.
             return Params{{"id_adiantamento_fornecedor", Value()}, {"sequencial_titulo_pagar", 1.0}};
         },
         -1},
        {"link receiving order",
         "BEGIN KORVA_PEC.PKG_ORDEM_COMPRA_GADO.VINCULAR_ORDEM_RECEBIMENTO(:p_id_ordem_compra_gado, "
         ":p_id_ordem_recebimento); END;",
         [](T& t) {
             // Order 970007 is the receiving order inserted before the loop.
             return Params{{"p_id_ordem_compra_gado", id(t.ordemRecebida)}, {"p_id_ordem_recebimento", 970007.0}};
         },
         -1},
        {"not linked",
         " select 1  from korva_pec.ordem_compra_gado o where o.id_ordem_compra_gado = :id_ordem_compra_gado and "
         "o.id_ordem_recebimento is null",
         [](T& t) {
             // Expects 0 because the case above has just filled id_ordem_recebimento. This is the
             // check that the link was stored: without it the row would match and the count would
             // be 1.
             return Params{{"id_ordem_compra_gado", id(t.ordemRecebida)}};
         },
         0},
        {"unlink receiving order",
         "BEGIN KORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESVINCULAR_ORDEM_RECEBIMENTO(:p_id_ordem_compra_gado); END;",
         [](T& t) {
             // Has to come after the query above, which would find the order again once the link
             // is gone.
             return Params{{"p_id_ordem_compra_gado", id(t.ordemRecebida)}};
         },
         -1},
        {"monitoring number",
         " select max(o.id_monitoramento) id_monitoramento  from korva_pec.ordem_compra_monitoramento o where "
         "o.id_ordem_compra_gado = :id_ordem_compra_gado and o.id_solicitacao = :id_solicitacao",
         [](T& t) {
             return Params{{"id_ordem_compra_gado", id(t.ordemRecebida)}, {"id_solicitacao", 1.0}};
         },
         1},
    };
    // The rows that the table refers to by fixed ids. They are inserted before the loop because
    // the parameter functions and statements use them from there on.
    db->execute(
        "INSERT INTO KORVA_PEC.MOTIVO_RECLASSIFICACAO (ID_MOTIVO_RECLASSIFICACAO, DESCRICAO) VALUES (1, "
        "'Erro de digitação')");
    // A receiving order (registration type "R") to link to.
    db->execute(
        "INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, TIPO_REGISTRO, CODIGO_EMPRESA) VALUES "
        "(970007, 'R', 1)");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Built outside the try block: an exception from a lookup is not charged to this case but
        // ends the whole test.
        const Params p = c.params(*this);
        try {
            if (c.linhasEsperadas == -1) {
                db->execute(c.sql, p);
                continue;
            }
            // All rows are fetched, so an error that appears only while reading is caught as well
            // as one from opening the query.
            db::Cursor cur = db->query(c.sql, p);
            int n = 0;
            while (cur.next()) ++n;
            if (c.linhasEsperadas >= 0) {
                EXPECT_EQ(n, c.linhasEsperadas);
            }
        } catch (const std::exception& e) {
            // A non-fatal failure, so the loop goes on and one run reports every broken statement,
            // each with its name from the trace. A failure can bring others with it where later
            // cases build on its result.
            ADD_FAILURE() << e.what();
        }
    }
}

// ---- what the procedures leave behind ----

TEST_F(LoteSqlTest, ClosingTheWeighingRecordsDayAndUserAndReleaseSetsAndClears) {
    // Follows one lot through closing, release and undo. It needs a lot that is still open, hence
    // an order in state 'AP' rather than the lots chosen in SetUp.
    const std::int64_t lote =
        one("SELECT MIN(ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE L, KORVA_PEC.ORDEM_COMPRA_GADO O "
            "WHERE O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO AND O.SITUACAO = 'AP' AND "
            "L.ID_LOTE_ABATE >= 100")
            .toInt();
    ASSERT_GT(lote, 0);
    // Without this check the refusal expected next could have some other cause than the lot being
    // open.
    ASSERT_TRUE(doLote("DATA_ENCERRAMENTO", lote).isNull());
    // An open lot cannot be invoiced.
    EXPECT_THROW(db->execute("BEGIN korva_pec.pkg_lote_abate.liberar_faturamento(:L); END;", {{"L", id(lote)}}),
                 DbError);

    db->execute("BEGIN korva_pec.pkg_lote_abate.encerrar_pesagem(:L, 1); END;", {{"L", id(lote)}});
    // The connection takes its time from the fixture's clock, which stands still, so the stored
    // moment can be compared exactly: 2025-06-10 14:45:00.
    EXPECT_EQ(doLote("DATA_ENCERRAMENTO", lote).toDateTime(), clock);
    // The user is the one the fixture logged in as.
    EXPECT_EQ(doLote("USUARIO_ENCERRAMENTO", lote).toText(), "ANA");

    // The same call that was refused above is accepted now that the lot is closed.
    db->execute("BEGIN korva_pec.pkg_lote_abate.liberar_faturamento(:L); END;", {{"L", id(lote)}});
    EXPECT_EQ(doLote("DATA_LIBERACAO_FAT", lote).toDateTime(), clock);
    // Fills the second release date by hand, so that finding it NULL afterwards shows that the
    // undo cleared it.
    db->execute("UPDATE KORVA_PEC.LOTE_ABATE SET DATA_LIBERACAO_FAT_WF = SYSDATE WHERE ID_LOTE_ABATE = :L",
                {{"L", lote}});
    db->execute("BEGIN korva_pec.pkg_lote_abate.desfazer_liberacao_faturamento(:L); END;", {{"L", id(lote)}});
    EXPECT_TRUE(doLote("DATA_LIBERACAO_FAT", lote).isNull());
    EXPECT_TRUE(doLote("DATA_LIBERACAO_FAT_WF", lote).isNull());

    // A lot a closed settlement uses keeps its release; an unknown lot is refused.
    EXPECT_THROW(db->execute("BEGIN korva_pec.pkg_lote_abate.desfazer_liberacao_faturamento(:L); END;",
                             {{"L", id(loteAcertado)}}),
                 DbError);
    // The refused undo must also leave the row as it was, not clear the date before raising the
    // error.
    EXPECT_FALSE(doLote("DATA_LIBERACAO_FAT", loteAcertado).isNull());
    EXPECT_THROW(db->execute("BEGIN korva_pec.pkg_lote_abate.encerrar_pesagem(:L, 1); END;", {{"L", 999999.0}}),
                 DbError);
}

TEST_F(LoteSqlTest, BudgetRecountTakesTheTermsOfOrdersStillToBeInvoiced) {
    // A day of its own with one term of the received order.
    const db::DateTime dia = db::DateTime::fromParts(2031, 3, 3);
    // CAIXA_DISPONIVEL is left out of the INSERT, so the values read below come from the recount.
    db->execute("INSERT INTO KORVA_PEC.ALCADA_COMPRA_DIARIA (CODIGO_EMPRESA, DATA, LIMITE) VALUES (1, :D, 1000)",
                {{"D", dia}});
    db->execute(
        "INSERT INTO KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
        "ID_ORDEM_COMPRA_GADO, DATA, PORCENTAGEM, VALOR_PARCELA) VALUES (99001, :O, :D, 10, 250.5)",
        {{"O", ordemRecebida}, {"D", dia}});
    // Recounts, then reads the stored column. The column is not computed on reading, so each
    // change to lots or orders needs a new recount before it shows.
    const auto disponivel = [&] {
        db->execute("BEGIN KORVA_PEC.PKG_ALCADA_COMPRA_DIARIA.REPROCESSA_SALDO_PELA_OC(1, :O); END;",
                    {{"O", id(ordemRecebida)}});
        return one("SELECT CAIXA_DISPONIVEL FROM KORVA_PEC.ALCADA_COMPRA_DIARIA WHERE DATA = :D", {{"D", dia}})
            .toDouble();
    };
    // 1000 limit minus the 250.5 instalment leaves 749.5. The amount comes from VALOR_PARCELA; the
    // percentage of 10 plays no part.
    EXPECT_DOUBLE_EQ(disponivel(), 749.5);
    // Every lot of the order cancelled for invoicing: its terms leave the day.
    db->execute("UPDATE KORVA_PEC.LOTE_ABATE SET SITUACAO = 'C' WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", ordemRecebida}});
    EXPECT_DOUBLE_EQ(disponivel(), 1000);
    // The lots go back to a state that counts, so the last check rests on the order's own 'CA'
    // alone.
    db->execute("UPDATE KORVA_PEC.LOTE_ABATE SET SITUACAO = NULL WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", ordemRecebida}});
    db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'CA' WHERE ID_ORDEM_COMPRA_GADO = :O",
                {{"O", ordemRecebida}});
    EXPECT_DOUBLE_EQ(disponivel(), 1000);
}

// A business day comes back unchanged, and other days move forward to the next one. Saturday the
// 8th passes Sunday the 9th and the holiday on Monday the 10th and lands on Tuesday the 11th.
TEST_F(LoteSqlTest, BusinessDaySkipsWeekendsAndHolidays) {
    // The holiday is put on the Monday after a weekend, so one run of days covers both rules and
    // their combination.
    db->execute("INSERT INTO KORVA_FIN.FERIADO (DATA, DESCRICAO) VALUES (:D, 'Feriado')",
                {{"D", db::DateTime::fromParts(2031, 3, 10)}});
    const struct {
        int dia;
        int esperado;
    } casos[] = {{7, 7}, {8, 11}, {9, 11}, {10, 11}, {11, 11}};  // Fri, Sat, Sun, holiday Mon, Tue
    for (const auto& c : casos) {
        const Value v = one("SELECT korva_fin.pkg_financeiro.dia_util(1, :D) FROM DUAL",
                            {{"D", db::DateTime::fromParts(2031, 3, c.dia)}});
        // The day is added to the message because the loop sets no trace to tell the cases apart.
        EXPECT_EQ(v.toDateTime(), db::DateTime::fromParts(2031, 3, c.esperado)) << c.dia;
    }
}

TEST_F(LoteSqlTest, DemoLotsOfPastOrdersHavePensWeighingsAndPrices) {
    // The connection's clock function reads this member on each call, so assigning it is enough to
    // move SYSDATE. It has to happen before the query, whose date limit depends on it.
    clock = db::DateTime::fromQDateTime(QDateTime::currentDateTime());  // the demo's own today
    // The counts are subqueries rather than joins, so an order without pens, weighings or prices
    // still appears, with 0, and fails below. The limit leaves out yesterday and today: run on the
    // 10th, it takes slaughter dates up to the 8th.
    db::Cursor cur = db->query(
        "SELECT O.ID_ORDEM_COMPRA_GADO, (SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE_CURRAL C, KORVA_PEC.LOTE_ABATE L "
        "WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO), (SELECT "
        "COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM P, KORVA_PEC.LOTE_ABATE L WHERE P.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND "
        "L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO), (SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE_PRECO P, "
        "KORVA_PEC.LOTE_ABATE L WHERE P.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND L.ID_ORDEM_COMPRA_GADO = "
        "O.ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO O WHERE O.SITUACAO IN ('AP', 'RE', 'AC') AND "
        "O.DATA_ABATE < TRUNC(SYSDATE) - 1");
    int ordens = 0;
    while (cur.next()) {
        ++ordens;
        SCOPED_TRACE(cur.value(0).toText());
        EXPECT_GT(cur.value(1).toInt(), 0);
        EXPECT_GT(cur.value(2).toInt(), 0);
        EXPECT_GT(cur.value(3).toInt(), 0);
    }
    // With no orders found the loop would check nothing and pass, so a minimum number of them is
    // required.
    EXPECT_GE(ordens, 3);
}

}  // namespace
}  // namespace korva::hostdb::test
