/*
 * Runs the stored packages through the database layer on the demo data and checks results,
 * refusals and rows left behind. The order tests pick an order by status with orderIn(), move it
 * with call() and read it back with situacao(). Plain UPDATE and INSERT statements prepare states
 * directly, so a case does not lean on another procedure working first. Where state belongs to one
 * session, a second connection is opened and compared with the first.
 */
#include <gtest/gtest.h>

#include "hostdb/StoredPackages.h"
#include "hostdb/tests/HostDbFixture.h"

namespace korva::hostdb::test {
namespace {

using db::DbError;
using db::Value;

class StoredPackagesTest : public HostDbFixture {
protected:
    // The first demo order in the given status.
    std::int64_t orderIn(const std::string& situacao) {
        // MIN over no rows still gives one row, holding null, so a status without orders arrives
        // here as a null value. The lowest id also makes the choice repeatable.
        Value v = one("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE SITUACAO = :S",
                      {{"S", situacao}});
        // An EXPECT, since the fatal ASSERT form cannot be used in a function that returns a
        // value. The test is marked as failed and still goes on to toInt().
        EXPECT_FALSE(v.isNull()) << "no demo order in " << situacao;
        return v.toInt();
    }
    // The rollback test relies on this read seeing a move that is not committed yet.
    std::string situacao(std::int64_t id) {
        return one("SELECT SITUACAO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", {{"ID", id}})
            .toText();
    }
    // The three-line block the module runs, the order id bound as a float.
    void call(const std::string& procedure, std::int64_t id, bool withCompany = false) {
        // The procedure name is joined into the text because a bind stands for a value, not for an
        // identifier. With the company, CALCULAR gets two arguments, :ID_ORDEM_COMPRA_GADO and
        // :CODIGO_EMPRESA.
        std::string block = "BEGIN\n  KORVA_PEC.PKG_ORDEM_COMPRA_GADO." + procedure + "(:ID_ORDEM_COMPRA_GADO" +
                            (withCompany ? ", :CODIGO_EMPRESA" : "") + ");\nEND;";
        // A double holds whole numbers exactly up to 2^53, so an id such as 987654 loses nothing.
        db::Params p{{"ID_ORDEM_COMPRA_GADO", static_cast<double>(id)}};
        // Bound only when the block names it, so the text and the parameters list the same names.
        if (withCompany) p.set("CODIGO_EMPRESA", 1.0);
        db->execute(block, p);
    }
};

// One permitted move: the procedure, the status it needs and the status it leaves.
struct MoveCase {
    const char* procedure;
    const char* from;
    const char* to;
};

// Crosses eight procedures with six statuses, 48 cases in all. The ten in the table must succeed
// and the other 38 must be refused.
TEST_F(StoredPackagesTest, StatusMovesFollowTheTableAndRefuseEveryOtherSource) {
    // CANCELAR has three sources but its undo has one target: an order cancelled from AP comes
    // back as PE, not as AP.
    const MoveCase moves[] = {{"FECHAR", "PE", "FE"},   {"DESFAZER_FECHAR", "FE", "PE"},
                              {"CANCELAR", "PE", "CA"}, {"CANCELAR", "FE", "CA"},
                              {"CANCELAR", "AP", "CA"}, {"DESFAZER_CANCELAR", "CA", "PE"},
                              {"APROVAR", "FE", "AP"},  {"DESFAZER_APROVAR", "AP", "FE"},
                              {"CALCULAR", "RE", "AC"}, {"DESFAZER_CALCULAR", "AC", "RE"}};
    const char* statuses[] = {"PE", "FE", "AP", "RE", "AC", "CA"};
    for (const char* procedure : {"FECHAR", "DESFAZER_FECHAR", "CANCELAR", "DESFAZER_CANCELAR", "APROVAR",
                                  "DESFAZER_APROVAR", "CALCULAR", "DESFAZER_CALCULAR"}) {
        for (const char* from : statuses) {
            const MoveCase* expected = nullptr;
            // The std::string on one side makes == compare text; two const char* would compare
            // addresses. A pair without an entry, such as APROVAR from PE, leaves expected null
            // and so counts as a refusal.
            for (const auto& m : moves)
                if (std::string(m.procedure) == procedure && std::string(m.from) == from) expected = &m;
            SCOPED_TRACE(std::string(procedure) + " from " + from);
            // Each case on an order of its own, put into the starting status.
            const std::int64_t id = orderIn("PE");
            db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO = :S WHERE ID_ORDEM_COMPRA_GADO = :ID",
                        {{"S", from}, {"ID", id}});
            // CALCULAR is the one procedure called with a company; its undo takes the order id
            // alone.
            const bool calc = std::string(procedure) == "CALCULAR";
            if (expected) {
                call(procedure, id, calc);
                EXPECT_EQ(situacao(id), expected->to);
            } else {
                try {
                    call(procedure, id, calc);
                    // Not fatal, so the remaining combinations still run after a wrongly accepted
                    // move.
                    ADD_FAILURE() << "accepted";
                } catch (const DbError& e) {
                    EXPECT_EQ(e.code(), kRefused);
                    // Only the fixed opening of the message is looked for, so one check serves
                    // every procedure and status.
                    EXPECT_NE(e.text().find("Operação não permitida!"), std::string::npos) << e.text();
                }
                // A refusal must also leave the status as it was, not just raise the error.
                EXPECT_EQ(situacao(id), from);
            }
            // Back to PE after either outcome, so the next round's orderIn("PE") has a pending
            // order to find.
            db->execute("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'PE' WHERE ID_ORDEM_COMPRA_GADO = :ID",
                        {{"ID", id}});
        }
    }
}

TEST_F(StoredPackagesTest, ClosingAndApprovingRecordWhoAndWhenAndUndoingClearsIt) {
    const std::int64_t id = orderIn("PE");
    call("FECHAR", id);
    const db::Params p{{"ID", id}};
    // The closing date is expected as the bare day, 10/06/2025 at midnight, while the approval
    // below is compared with clock.
    EXPECT_EQ(one("SELECT DATA_FECHAMENTO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", p),
              Value(db::DateTime::fromParts(2025, 6, 10)));
    EXPECT_EQ(one("SELECT USUARIO_FECHAMENTO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", p),
              Value("ANA"));
    call("APROVAR", id);
    EXPECT_EQ(one("SELECT DATA_APROVACAO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID", p),
              Value(clock));
    // The undo calls run in reverse: DESFAZER_FECHAR accepts only FE, and the order is AP until
    // the approval is undone.
    call("DESFAZER_APROVAR", id);
    call("DESFAZER_FECHAR", id);
    // NVL gives the closing date or, if that is null, the approval date. One null result therefore
    // proves that both columns were cleared.
    EXPECT_TRUE(one("SELECT NVL(DATA_FECHAMENTO, DATA_APROVACAO) FROM KORVA_PEC.ORDEM_COMPRA_GADO "
                    "WHERE ID_ORDEM_COMPRA_GADO = :ID",
                    p)
                    .isNull());
}

// The procedures leave the commit to their caller, and an unknown id has an error of its own,
// apart from the refused move.
TEST_F(StoredPackagesTest, MovesCommitNothingAndRefuseAnUnknownOrder) {
    const std::int64_t id = orderIn("FE");
    db->startTransaction();
    call("APROVAR", id);
    EXPECT_EQ(situacao(id), "AP");
    // Had APROVAR committed by itself, there would be nothing left to roll back and the next check
    // would still read AP.
    db->rollback();
    EXPECT_EQ(situacao(id), "FE");

    try {
        call("FECHAR", 987654);
        FAIL() << "accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), kNotFound);
        // The whole text is compared, which also pins the id being printed without a decimal part
        // although it was bound as a double.
        EXPECT_EQ(e.text(), "Ordem de Compra 987654 não encontrada!");
    }
}

TEST_F(StoredPackagesTest, DescricaoSituacaoNamesEveryStatus) {
    const std::pair<const char*, const char*> cases[] = {{"PE", "Pendente"}, {"FE", "Fechada"},   {"AP", "Aprovada"},
                                                         {"RE", "Recebida"}, {"AC", "Calculada"}, {"CA", "Cancelada"}};
    // The cut to ten characters shortens none of these names; the longest, such as Calculada, have
    // nine.
    for (const auto& [code, name] : cases)
        EXPECT_EQ(one("SELECT SUBSTR(KORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESCRICAO_SITUACAO(:S), 1, 10) D FROM DUAL",
                      {{"S", code}}),
                  Value(name));
    // An unknown code gives null, neither an error nor the code itself.
    EXPECT_TRUE(one("SELECT KORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESCRICAO_SITUACAO('XX') FROM DUAL").isNull());
}

TEST_F(StoredPackagesTest, OnlyOneWithdrawsARight) {
    // The register's own query: NVL(...,0) and "withdrawn exactly when 1".
    const char* rights =
        "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL";
    struct Case {
        Value stored;
        bool withdrawn;
    };
    // Null and 0 leave the right in place. The 2 is there to show that the test is "equal to 1"
    // and not "anything but zero".
    const Case cases[] = {{Value(), false}, {0, false}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.debugString());
        // The one bind :V fills all three columns, so each pass checks the three getters against
        // the same stored value.
        db->execute(
            "UPDATE KORVA.PERMISSAO_USUARIO SET NO_INSERT = :V, NO_UPDATE = :V, NO_DELETE = :V "
            "WHERE USUARIO = 'ANA'",
            {{"V", c.stored}});
        // Queried again after each UPDATE, so the getters must follow the row and not repeat an
        // earlier pass.
        db::Cursor cur = db->query(rights);
        ASSERT_TRUE(cur.next());
        for (const char* col : {"NO_INSERT", "NO_UPDATE", "NO_DELETE"})
            EXPECT_EQ(cur.value(col).toInt() == 1, c.withdrawn);
    }
    // A user without a row keeps every right.
    db->execute("DELETE FROM KORVA.PERMISSAO_USUARIO WHERE USUARIO = 'ANA'");
    // Read without NVL here: the getter itself gives null when there is no row, and the module's
    // query turns that into 0.
    EXPECT_TRUE(one("SELECT korva.pkg_korva.get_NO_DELETE FROM DUAL").isNull());
    // The demo's read-only user loses all three.
    auto carla = connect("CARLA");
    EXPECT_EQ(carla->queryValue("SELECT korva.pkg_korva.get_NO_UPDATE FROM DUAL"), Value(1));
}

TEST_F(StoredPackagesTest, MensagemErroTranslatesKnownCodesOnly) {
    // The bind is named "1", so ask() passes its text under that name.
    const char* q = "select korva.pkg_erro.mensagem_erro(:1) mensagem from dual";
    auto ask = [&](const std::string& raw) { return one(q, {{"1", raw}}); };
    EXPECT_EQ(ask("ORA-01476: divisor is equal to zero"), Value("Divisão por zero."));
    // The code stands on the second line here, so it has to be found anywhere in the text and not
    // just at the start.
    EXPECT_EQ(ask("Erro ao gravar\nORA-02292: integrity constraint (X) violated - child record found"),
              Value("Registro não pode ser excluído: existem registros dependentes."));
    // A code without a translation gives null, which lets the caller tell it from a translated
    // text.
    EXPECT_TRUE(ask("ORA-09999: something nobody translated").isNull());
    // Application errors are already the user's text.
    EXPECT_EQ(ask("ORA-20001: Operação não permitida! A Ordem de Compra 5 está Aprovada e não pode ser fechada.\n"
                  "ORA-06512: at line 2"),
              Value("Operação não permitida! A Ordem de Compra 5 está Aprovada e não pode ser fechada."));
    // The module's own messages carry no code and stay as they are.
    EXPECT_EQ(ask("Empresa não permitida!"), Value("Empresa não permitida!"));
    // A real error from the layer translates the same way.
    try {
        db->queryValue("SELECT 1 / 0 FROM DUAL");
        FAIL();
    } catch (const DbError& e) {
        // This also requires what() to keep the ORA code, as the translation depends on it.
        EXPECT_EQ(ask(e.what()), Value("Divisão por zero."));
    }
}

TEST_F(StoredPackagesTest, TheCompanyBelongsToTheConnection) {
    EXPECT_EQ(one("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"), Value(1));
    auto other = connect();
    // Sets the company on the second connection only, with the number bound as a float as in
    // call().
    other->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;", {{"empresa", 2.0}});
    EXPECT_EQ(other->queryValue("select KORVA.PKG_KORVA.GET_EMPRESA from dual"), Value(2));
    // Read after the other session has changed its own: a company held in shared state would show
    // as 2 here.
    EXPECT_EQ(one("select KORVA.PKG_KORVA.GET_EMPRESA from dual"), Value(1));
}

TEST_F(StoredPackagesTest, InconsistenciesAreWrittenForTheSessionAndCleared) {
    // Two notes with different dates are made before grava_inconsistencia runs once, so that
    // single call has to write both.
    anotarInconsistencia(*db,
                         {1, db::DateTime::fromParts(2025, 6, 9), 4711, "NE", "NF 123", "Conta contábil inexistente"});
    anotarInconsistencia(*db,
                         {1, db::DateTime::fromParts(2025, 6, 10), 4712, "TP", "Título 9", "Centro de custo inativo"});
    db->execute("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    // Ordering by date puts the note of 9 June, key 4711, ahead of the one of 10 June, which the
    // checks below rely on.
    db::Cursor cur = db->query(
        "select i.*, substr(i.descricao_erro, 1, 250) descricao "
        "from korva_fis.inconsistencia_contabilizacao i order by i.data, i.especie");
    ASSERT_TRUE(cur.next());
    EXPECT_EQ(cur.value("CHAVE"), Value(4711));
    EXPECT_EQ(cur.value("DATA"), Value(db::DateTime::fromParts(2025, 6, 9)));
    EXPECT_EQ(cur.value("DESCRICAO"), Value("Conta contábil inexistente"));
    ASSERT_TRUE(cur.next());
    EXPECT_EQ(cur.value("DOCUMENTO"), Value("Título 9"));
    EXPECT_FALSE(cur.next());
    // Another session sees none of them.
    auto other = connect();
    // Counted while the first session still has its two rows, so 0 here shows separation and not
    // an empty table.
    EXPECT_EQ(other->queryValue("select count(*) from korva_fis.inconsistencia_contabilizacao"), Value(0));
    db->execute(
        "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
        "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_EQ(one("select count(*) from korva_fis.inconsistencia_contabilizacao"), Value(0));
    // Recorded once: a second grava finds nothing pending.
    db->execute("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
    EXPECT_EQ(one("select count(*) from korva_fis.inconsistencia_contabilizacao"), Value(0));
}

TEST_F(StoredPackagesTest, SpeciesAndDueDateRelease) {
    const std::int64_t id = orderIn("RE");
    // One item is added but two species names are expected, so the other name has to come from the
    // order's demo items.
    db->execute(
        "INSERT INTO KORVA_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE) VALUES (KORVA_PEC.SQ_ITEM_ORDEM_COMPRA_GADO.NEXTVAL, :ID, 1, 3)",
        {{"ID", id}});
    EXPECT_EQ(one("SELECT KORVA_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(:ID, NULL, NULL) FROM DUAL", {{"ID", id}}),
              Value("BOI, TOURO"));

    const char* q =
        "select korva_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa,\n:codigo_fornecedor,\n"
        ":numero_titulo,\n:usuario_liberado,\n:data_vencimento )liberacao\nfrom korva.dual";
    // The due date carries a time, 09:30, on purpose; the last check depends on it.
    const db::Params p{{"codigo_empresa", 1.0},
                       {"codigo_fornecedor", 101.0},
                       {"numero_titulo", "A-17"},
                       {"usuario_liberado", "ANA"},
                       {"data_vencimento", db::DateTime::fromParts(2025, 7, 1, 9, 30)}};
    // With no release row for this title the answer is 0, not null.
    EXPECT_EQ(one(q, p), Value(0));
    db->execute(
        "INSERT INTO KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR (CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
        "USUARIO_LIBERADO, DATA_VENCIMENTO) VALUES (1, 101, 'A-17', 'BRUNO', NULL)");
    EXPECT_EQ(one(q, p), Value(0));  // released for another user
    db->execute(
        "UPDATE KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR SET USUARIO_LIBERADO = NULL, "
        "DATA_VENCIMENTO = TO_DATE('01/07/2025', 'DD/MM/YYYY')");
    // A null user releases the title for anyone, ANA included. The stored date is midnight of
    // 01/07/2025 and the one asked for is 09:30 that day, so only the day counts.
    EXPECT_EQ(one(q, p), Value(1));
}

}  // namespace
}  // namespace korva::hostdb::test
