// Transactions, the second writer, sequences, blocks, routines and users.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "db/Routines.h"
#include "db/Users.h"
#include "db/tests/DbFixture.h"

using namespace korva::db;
using korva::db::test::DbFixture;

namespace {

// Every test starts from three tables, one unused sequence and a single order row, opened as the
// owner through db. Tests that need another workstation or a webhook open a second Connection on
// the same path, and raw() looks at the file beneath both.
class Tx : public DbFixture {
protected:
    void SetUp() override {
        // The base SetUp has to run first, because the statements below already use db.
        DbFixture::SetUp();
        db->execute("CREATE TABLE KORVA_PEC.ORDEM (ID NUMBER(10) PRIMARY KEY, SITUACAO VARCHAR2(2))");
        db->execute("CREATE TABLE KORVA_MAT.INTEGRACAO_LOG (ID NUMBER(10), TEXTO VARCHAR2(200))");
        db->execute(
            "CREATE TABLE KORVA.LOG_KORVA (USUARIO VARCHAR2(30), DATA DATE, FORM VARCHAR2(60), ACTION VARCHAR2(60), "
            "OBSERVACAO VARCHAR2(200))");
        db->execute("CREATE SEQUENCE KORVA_MAT.SQ_INTEGRACAO_LOG");
        // Row 1 in state 'PE' is what later tests collide with: inserting ID 1 again breaks the
        // primary key, which gives them a failing statement on demand.
        db->execute("INSERT INTO KORVA_PEC.ORDEM VALUES (1, 'PE')");
    }
    std::int64_t count(const std::string& table) { return one("SELECT COUNT(*) FROM " + table).toInt(); }
    // The engine's own view of the file, past the connection's rights.
    Value raw(const std::string& sql) {
        // Opens a separate SQLite handle for each call, so it sees only what has been committed,
        // and it can read and change KORVA_DB_USER, which connections refuse. SQL goes to the
        // engine untranslated. A statement without a result row, such as an UPDATE, still runs and
        // gives back a default Value.
        sqlite3* h = nullptr;
        // Without the create flag a wrong path cannot leave a new, empty database behind.
        sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
        Value v;
        if (sqlite3_step(st) == SQLITE_ROW) {
            if (sqlite3_column_type(st, 0) == SQLITE_BLOB) {
                // The blob pointer belongs to the statement, so the bytes are copied into the
                // Value before finalize releases them.
                const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, 0));
                v = Value(Blob(p, p + sqlite3_column_bytes(st, 0)));
            } else {
                // Everything that is not a blob is read as an integer, which suits the counts and
                // iteration numbers asked for here but not text columns.
                v = Value(static_cast<std::int64_t>(sqlite3_column_int64(st, 0)));
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(h);
        return v;
    }
};

// Two write transactions are open at once, one on the orders and one on the integration log. They
// end in opposite ways, so the checks show that neither decides the outcome of the other.
TEST_F(Tx, SecondWriterCommitsWhileFirstHoldsWriteTransaction) {
    auto second = Connection::openAsOwner(path);
    db->startTransaction();
    db->execute("UPDATE KORVA_PEC.ORDEM SET SITUACAO = 'AP' WHERE ID = 1");
    // The webhook's own connection writes its log row and commits meanwhile.
    second->startTransaction();
    second->execute(
        "INSERT INTO KORVA_MAT.INTEGRACAO_LOG (ID, TEXTO) VALUES (KORVA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL, 'post')");
    second->commit();
    // Rolling back after the other's commit is the point of the order: the order returns to 'PE'
    // while the log row stays.
    db->rollback();
    EXPECT_EQ(one("SELECT SITUACAO FROM KORVA_PEC.ORDEM WHERE ID = 1"), Value("PE"));
    EXPECT_EQ(count("KORVA_MAT.INTEGRACAO_LOG"), 1);
}

TEST_F(Tx, SequencesSurviveRollback) {
    db->startTransaction();
    // The first draw gives 1 and the rollback does not hand it back, so the next draw is 2. Gaps
    // are accepted, repeated keys are not.
    EXPECT_EQ(one("SELECT KORVA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL"), Value(1));
    db->rollback();
    EXPECT_EQ(one("SELECT KORVA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL"), Value(2));
    // CURRVAL repeats this connection's last draw without advancing the sequence, which is why the
    // second connection gets 3 and not 4.
    EXPECT_EQ(one("SELECT KORVA_MAT.SQ_INTEGRACAO_LOG.CURRVAL FROM DUAL"), Value(2));
    // Another connection never gets a value already handed out.
    auto second = Connection::openAsOwner(path);
    EXPECT_EQ(second->queryValue("SELECT KORVA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL"), Value(3));
}

TEST_F(Tx, FailingStatementRollsBackOnlyItself) {
    db->startTransaction();
    db->execute("INSERT INTO KORVA_PEC.ORDEM VALUES (2, 'PE')");
    // ID 1 exists since SetUp, so this insert fails on the key while row 2, inserted just before,
    // must survive.
    EXPECT_THROW(db->execute("INSERT INTO KORVA_PEC.ORDEM VALUES (1, 'XX')"), DbError);
    // A multi-row update that fails halfway leaves no row changed.
    EXPECT_THROW(db->execute("UPDATE KORVA_PEC.ORDEM SET SITUACAO = DECODE(ID, 2, 'FE', 1 / 0)"), DbError);
    // A failed statement leaves the transaction open, and the caller decides. The commit then
    // keeps row 2, making two rows with the one from SetUp.
    EXPECT_TRUE(db->inTransaction());
    db->commit();
    EXPECT_EQ(count("KORVA_PEC.ORDEM"), 2);
    EXPECT_EQ(one("SELECT SITUACAO FROM KORVA_PEC.ORDEM WHERE ID = 2"), Value("PE"));
}

// A COMMIT inside a block also ends a transaction the caller began outside it, so the order update
// made before the block becomes permanent along with the log row.
TEST_F(Tx, CommitInsideBlockCommitsAndEndsTheTransaction) {
    db->startTransaction();
    db->execute("UPDATE KORVA_PEC.ORDEM SET SITUACAO = 'FE' WHERE ID = 1");
    // The audit block of the shared routines: insert, commit, errors swallowed.
    db->execute(
        "begin\n begin\n  insert into KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
        "    values (USER, sysdate, :form, :action, :log ); \n  commit;\n EXCEPTION WHEN others THEN\n   null;\n "
        "end;\nend;",
        {{"form", "F_OrdemCompra"}, {"action", "Altera"}, {"log", "ordem 1"}});
    EXPECT_FALSE(db->inTransaction());
    db->rollback();  // nothing left to undo
    EXPECT_EQ(one("SELECT SITUACAO FROM KORVA_PEC.ORDEM WHERE ID = 1"), Value("FE"));
    // The block swallows its errors, so a failed insert would not have thrown above. Reading the
    // row back is the only proof that it was written.
    Cursor c = db->query("SELECT USUARIO, DATA, FORM FROM KORVA.LOG_KORVA");
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0), Value("KORVA"));
    // SYSDATE follows the fixture's clock, which allows an exact comparison.
    EXPECT_EQ(c.value(1), Value(clock));
    EXPECT_EQ(c.value(2), Value("F_OrdemCompra"));
    // The connection goes on normally.
    db->startTransaction();
    db->execute("UPDATE KORVA_PEC.ORDEM SET SITUACAO = 'PE'");
    db->commit();
}

TEST_F(Tx, NestedHandlerKeepsEarlierWorkAndReraiseRollsBackTheBlock) {
    // The third statement repeats ID 1 and fails, and the inner handler absorbs it. Only that
    // insert is undone: the update to 'FE' and row 3 both remain, hence two rows.
    db->execute(
        "BEGIN\n UPDATE KORVA_PEC.ORDEM SET SITUACAO = 'FE' WHERE ID = 1;\n"
        " BEGIN\n  INSERT INTO KORVA_PEC.ORDEM VALUES (3, 'PE');\n  INSERT INTO KORVA_PEC.ORDEM VALUES (1, 'XX');\n"
        " EXCEPTION WHEN others THEN null;\n END;\nEND;");
    EXPECT_EQ(one("SELECT SITUACAO FROM KORVA_PEC.ORDEM WHERE ID = 1"), Value("FE"));
    EXPECT_EQ(count("KORVA_PEC.ORDEM"), 2);  // the insert before the failure stays

    try {
        // RAISE sends the error on out of both blocks. With no handler left, the whole outer block
        // is undone, so 'CA' disappears and the order is still 'FE' from the block before.
        db->execute(
            "BEGIN UPDATE KORVA_PEC.ORDEM SET SITUACAO = 'CA'; "
            "BEGIN INSERT INTO KORVA_PEC.ORDEM VALUES (1, 'XX'); EXCEPTION WHEN OTHERS THEN RAISE; END; END;");
        FAIL();
    } catch (const DbError& e) {
        // The re-raised error keeps its original code, 1 for the broken unique key.
        EXPECT_EQ(e.code(), 1);
    }
    EXPECT_EQ(one("SELECT SITUACAO FROM KORVA_PEC.ORDEM WHERE ID = 1"), Value("FE"));
    try {
        // The number goes in negative, as in Oracle, but code() reports it positive and the text
        // gets the ORA- prefix.
        db->execute("BEGIN RAISE_APPLICATION_ERROR(-20001, 'Ordem ' || :id || ' fechada'); END;", {{"ID", 7}});
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 20001);
        EXPECT_EQ(std::string(e.what()), "ORA-20001: Ordem 7 fechada");
    }
}

// Routines are registered once, outside any connection, while package variables live in the
// connection that sets them. The second connection at the end can therefore call GET_EMPRESA but
// finds no value.
TEST_F(Tx, RoutinesFromBlocksAndSqlWithPackageVariables) {
    Routines::registerProcedure(
        "KORVA.PKG_KORVA.SET_EMPRESA",
        [](CallContext& c, std::span<const Value> a) {
            // The full dotted name is the key shared by this setter, the getter below and the
            // direct assignment in a block, so all three must spell the same path; letter case in
            // the SQL does not matter.
            c.setVariable("KORVA.PKG_KORVA.EMPRESA", a[0]);
            return Value();
        },
        1, 1);
    Routines::registerFunction(
        "KORVA.PKG_KORVA.GET_EMPRESA", [](CallContext& c, auto) { return c.variable("KORVA.PKG_KORVA.EMPRESA"); }, 0,
        0);
    Routines::registerProcedure(
        "KORVA_PEC.PKG_ORDEM_COMPRA_GADO.FECHAR",
        [](CallContext& c, std::span<const Value> a) {
            // The update runs on the caller's own connection, and its row count serves as the
            // check. Closing order 1 the first time changes one row; the second time it is no
            // longer 'PE', n is 0 and error 20010 is raised.
            auto n = c.connection().execute(
                "UPDATE KORVA_PEC.ORDEM SET SITUACAO = 'FE' WHERE ID = :id AND SITUACAO = 'PE'", {{"ID", a[0]}});
            if (n != 1) throw DbError(20010, "Ordem não está pendente");
            return Value();
        },
        1, 1);
    Routines::registerProcedure(
        "KORVA.SET_NLS_PARAMETERS", [](CallContext&, auto) { return Value(); }, 0, 0);

    db->execute("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    db->execute("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;", {{"empresa", 1.0}});
    EXPECT_EQ(one("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"), Value(1.0));
    db->execute("BEGIN korva.pkg_korva.empresa := 5; END;");
    EXPECT_EQ(one("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL"), Value(5));

    db->execute("BEGIN\n  KORVA_PEC.PKG_ORDEM_COMPRA_GADO.FECHAR(:ID);\nEND;", {{"id", 1}});
    EXPECT_EQ(one("SELECT SITUACAO FROM KORVA_PEC.ORDEM WHERE ID = 1"), Value("FE"));
    try {
        db->execute("BEGIN KORVA_PEC.PKG_ORDEM_COMPRA_GADO.FECHAR(1); END;");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(std::string(e.what()), "ORA-20010: Ordem não está pendente");
    }
    // Package variables belong to one connection.
    auto second = Connection::openAsOwner(path);
    // A variable not yet set on this connection reads as null, not as an error.
    EXPECT_TRUE(second->queryValue("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL").isNull());
    EXPECT_THROW(db->execute("BEGIN KORVA.PKG_NADA.X(1); END;"), DbError);
    // A loop is outside what blocks support here and must be refused, not skipped silently.
    EXPECT_THROW(db->execute("BEGIN FOR i IN 1..2 LOOP NULL; END LOOP; END;"), DbError);
}

TEST_F(Tx, UsersLoginWithHashedPasswords) {
    // The returned id is the same number that UID and ALL_USERS.USER_ID report further down.
    std::int64_t id = Users::create(*db, "ana", "segredo");
    EXPECT_GT(id, 0);
    Blob hash = raw("SELECT HASH FROM KORVA_DB_USER WHERE USERNAME = 'ANA'").toBlob();
    EXPECT_EQ(hash.size(), 32u);
    EXPECT_EQ(raw("SELECT COUNT(*) FROM KORVA_DB_USER WHERE HASH = x'736567'"), Value(0));

    // User names are folded to upper case, so any spelling logs in. Passwords are compared
    // exactly, as the checkLogin pair below shows.
    auto ana = Connection::open(path, "Ana", "segredo");
    EXPECT_EQ(ana->user(), "ANA");
    EXPECT_EQ(ana->queryValue("select user \"USER\" from dual"), Value("ANA"));
    EXPECT_EQ(ana->queryValue("select uid \"CODIGO_USER\" from dual"), Value(id));
    EXPECT_EQ(ana->queryValue("SELECT user_id id FROM all_users WHERE  username = :usuario ", {{"usuario", "ANA"}}),
              Value(id));
    EXPECT_TRUE(ana->checkLogin("ana", "segredo"));
    EXPECT_FALSE(ana->checkLogin("ana", "Segredo"));
    EXPECT_FALSE(ana->checkLogin("korva", ""));  // the owner has no password until one is set
    try {
        Connection::open(path, "ana", "errada");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 1017);
    }
    // This differs from the first user only in case, so it is a duplicate and is refused.
    EXPECT_THROW(Users::create(*db, "ANA", "x"), DbError);
}

// Rights hold below the windows: whatever SQL reaches the connection.
TEST_F(Tx, RightsAreEnforcedPerConnectionAndHashesStayWithTheLoginPath) {
    Users::create(*db, "carla", "leitura");
    auto carla = Connection::open(path, "carla", "leitura");
    // A true flag withdraws a right. The third one is for deletes, as the later case with only
    // that flag set shows.
    carla->restrictWrites(true, true, true);
    // Gives 0 when nothing was thrown, so 0 means the statement was accepted.
    auto code = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const DbError& e) {
            return e.code();
        }
        return 0;
    };
    for (const char* sql :
         {"INSERT INTO KORVA_PEC.ORDEM VALUES (2, 'PE')", "UPDATE KORVA_PEC.ORDEM SET SITUACAO = 'AP'",
          "DELETE FROM KORVA_PEC.ORDEM", "BEGIN UPDATE KORVA_PEC.ORDEM SET SITUACAO = 'AP' WHERE ID = 1; END;"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(code([&] { carla->execute(sql); }), 1031);
    }
    EXPECT_EQ(one("SELECT SITUACAO FROM KORVA_PEC.ORDEM WHERE ID = 1"), Value("PE"));
    EXPECT_EQ(carla->queryValue("SELECT COUNT(*) FROM KORVA_PEC.ORDEM"), Value(1));  // reading stays
    // Logs on the second-writer file and sequences go on: they are not the user's data.
    EXPECT_EQ(
        code([&] {
            carla->execute("INSERT INTO KORVA_MAT.INTEGRACAO_LOG VALUES (KORVA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL, 'x')");
        }),
        0);
    // A write transaction can still be opened (it takes the lock without writing).
    carla->startTransaction();
    EXPECT_EQ(code([&] { carla->execute("UPDATE KORVA_PEC.ORDEM SET SITUACAO = 'AP'"); }), 1031);
    // Lets go of the main file, which the next connection needs for its own update.
    carla->rollback();
    // Only what the rights withdraw is refused.
    auto bruno = Connection::openAsOwner(path);
    bruno->restrictWrites(false, false, true);
    EXPECT_EQ(code([&] { bruno->execute("UPDATE KORVA_PEC.ORDEM SET SITUACAO = 'FE'"); }), 0);
    EXPECT_EQ(code([&] { bruno->execute("DELETE FROM KORVA_PEC.ORDEM"); }), 1031);

    // Hashes, salts and work factors: no SQL reads or writes them, the owner's included.
    for (auto* c : {carla.get(), db.get()}) {
        // The last query selects no protected column but filters on one, which would be enough to
        // probe its value; it is refused too.
        for (const char* sql :
             {"SELECT HASH FROM KORVA_DB_USER", "SELECT * FROM KORVA_DB_USER", "SELECT SALT FROM KORVA_DB_USER",
              "SELECT COUNT(*) FROM KORVA_DB_USER WHERE ITERATIONS > 0"}) {
            SCOPED_TRACE(sql);
            EXPECT_EQ(code([&] { c->queryValue(sql); }), 1031);
        }
        EXPECT_EQ(code([&] { c->execute("UPDATE KORVA_DB_USER SET HASH = NULL"); }), 1031);
        EXPECT_EQ(code([&] { c->execute("DELETE FROM KORVA_DB_USER WHERE USERNAME = 'CARLA'"); }), 1031);
    }
    // ALL_USERS is the open view of the same users, offering names and ids without the password
    // columns.
    EXPECT_EQ(carla->queryValue("SELECT COUNT(*) FROM ALL_USERS WHERE USERNAME = 'CARLA'"), Value(1));
    // The login path still reads them.
    EXPECT_TRUE(carla->checkLogin("carla", "leitura"));
    EXPECT_NO_THROW(Connection::open(path, "carla", "leitura"));
}

TEST_F(Tx, UsersWorkFactorIsBoundedAndRaisedAtLogin) {
    auto storedIterations = [&](const char* user) {
        return raw(std::string("SELECT ITERATIONS FROM KORVA_DB_USER WHERE USERNAME = '") + user + "'");
    };
    // The count belongs to Users as a whole, not to a connection, so each step sets it before
    // creating or verifying.
    Users::setIterationsForTests(Users::kIterations);
    Users::create(*db, "ana", "segredo");
    EXPECT_EQ(storedIterations("ANA"), Value(600000));

    // An older, cheaper hash is rewritten at the current count once the password is known.
    Users::setIterationsForTests(Users::kMinIterations);
    Users::create(*db, "bia", "senha");
    Users::setIterationsForTests(2000);
    // A wrong password gives 0 and leaves the stored count at 1000. Only a correct one supplies
    // what is needed to compute a new hash.
    EXPECT_EQ(Users::verify(*db, "bia", "errada"), 0);
    EXPECT_EQ(storedIterations("BIA"), Value(1000));
    EXPECT_GT(Users::verify(*db, "bia", "senha"), 0);
    EXPECT_EQ(storedIterations("BIA"), Value(2000));
    // The hash rewritten at 2000 iterations must still accept the same password.
    EXPECT_GT(Users::verify(*db, "bia", "senha"), 0);

    // A tampered count is no login: neither a weak hash nor one that stalls the check.
    for (std::int64_t n : {0LL, 1LL, 999LL, 5000001LL, 2147483647LL}) {
        SCOPED_TRACE(n);
        // Written through raw() because connections refuse changes to this table. 999 is one below
        // the minimum of 1000.
        raw("UPDATE KORVA_DB_USER SET ITERATIONS = " + std::to_string(n) + " WHERE USERNAME = 'BIA'");
        EXPECT_EQ(Users::verify(*db, "bia", "senha"), 0);
    }
    // An unknown user gives 0, just like a wrong password, without throwing.
    EXPECT_EQ(Users::verify(*db, "ninguem", "senha"), 0);
}

TEST_F(Tx, NamedConnectionsAndHandles) {
    // The registry only points at the connection, and db still owns it.
    Connection::registerName("Data_Base", db.get());
    EXPECT_EQ(Connection::byName("data_base"), db.get());
    EXPECT_EQ(Connection::byName("DATA_BASE"), db.get());
    EXPECT_EQ(Connection::fromHandle(db->handle()), db.get());
    // An address that is no connection must give null, so callers can pass a handle they are
    // unsure of.
    int notAConnection = 0;
    EXPECT_EQ(Connection::fromHandle(&notAConnection), nullptr);
    // Kept only as an address to look up once the object is gone; it must not be dereferenced
    // after the reset. Destroying a connection has to remove both its name and its handle.
    Connection* raw = db.get();
    db.reset();
    EXPECT_EQ(Connection::byName("Data_Base"), nullptr);
    EXPECT_EQ(Connection::fromHandle(raw), nullptr);
}

}  // namespace
