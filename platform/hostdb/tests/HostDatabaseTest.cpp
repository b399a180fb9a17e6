/*
 * Exercises the host database on real files in a temporary folder: hand-over rows, login and
 * rights, column types, upgrade and demo creation. Most tests share the fixture's path and its
 * open connection db, read through one(), and open further logins with connect(). Tests that
 * upgrade the file first release db, damage or reuse the file, call upgradeDatabase and only then
 * connect again. Damage is done through the owner connection and the engine calls, which take
 * physical table names such as KORVA_PEC$ORDEM_COMPRA_GADO instead of the dotted ones. The last
 * test drives creation itself, so it stands outside the fixture.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include "db/EngineAccess.h"
#include "hostdb/Schema.h"
#include "hostdb/tests/HostDbFixture.h"

namespace korva::hostdb::test {
namespace {

using db::DbError;
using db::Value;

// Adds to the shared fixture a raw view of the files, so a test can look for bytes that SQL would
// not show.
class HostDatabaseTest : public HostDbFixture {
protected:
    // Every byte the database keeps on disk: main file, second-writer file and their journals.
    QByteArray diskBytes() {
        QByteArray all;
        // A suffix with no file behind it fails to open and adds nothing, so the list may name
        // journals that the current mode does not create.
        for (const char* suffix : {"", "-wal", "-shm", "-journal", ".side", ".side-wal", ".side-shm"}) {
            QFile f(QString::fromStdString(path + suffix));
            if (f.open(QIODevice::ReadOnly)) all += f.readAll();
        }
        return all;
    }
};

TEST_F(HostDatabaseTest, HandOverRowsArePrivateToTheConnectionAndNeverOnDisk) {
    // A text found nowhere else, so a match in the raw bytes can only come from the hand-over row.
    const std::string secret = "Senha-Do-Host-93x7";
    writeHandOver(*db, {{"LANGUAGE", "2"},
                        {"USER NAME", "ANA"},
                        {"SERVER NAME", path},
                        {"DEFAULT COMPANY", "1"},
                        {"PASSWORD", secret}});
    // A row without the *BDE* prefix, which the second writeHandOver and the delete below must
    // both leave alone.
    db->execute("INSERT INTO korva.korva_session (name, c_value, n_value) VALUES ('OUTRO', 'x', 0)");

    // The module's own read, in order of n_value.
    db::Cursor cur = db->query("select * from korva.korva_session where name like '*BDE*%' order by n_value");
    std::vector<std::string> lines;
    while (cur.next()) lines.push_back(cur.value("NAME").toText() + "=" + cur.value("C_VALUE").toText());
    // The prefix is added by writeHandOver and n_value follows the order of the list, so LANGUAGE
    // comes first and PASSWORD last.
    EXPECT_EQ(lines, (std::vector<std::string>{"*BDE*LANGUAGE=2", "*BDE*USER NAME=ANA", "*BDE*SERVER NAME=" + path,
                                               "*BDE*DEFAULT COMPANY=1", "*BDE*PASSWORD=" + secret}));

    // A second connection to the same file sees an empty table.
    auto other = connect("BRUNO");
    EXPECT_EQ(other->queryValue("select count(*) from korva.korva_session"), Value(0));

    // Checkpoint everything the connections wrote, then look at the files.
    db::engine::execute(*db, "PRAGMA wal_checkpoint(FULL)");
    // The checkpoint has to come first: it moves pages from the write-ahead log to the main file,
    // so the search covers the settled state as well as the journals.
    EXPECT_FALSE(diskBytes().contains(QByteArray::fromStdString(secret)));
    EXPECT_FALSE(diskBytes().contains(QByteArray(kDemoPassword)));

    // Writing again replaces the earlier parameter rows only.
    writeHandOver(*db, {{"LANGUAGE", "3"}});
    // Five parameter rows became one: the earlier set is removed whole, not merged name by name.
    EXPECT_EQ(one("select count(*) from korva.korva_session where name like '*BDE*%'"), Value(1));
    EXPECT_EQ(one("select count(*) from korva.korva_session where name = 'OUTRO'"), Value(1));
    // Oracle's short form, DELETE without FROM, has to be accepted too.
    db->execute("delete korva.korva_session where name like '*BDE*%'");
    EXPECT_EQ(one("select count(*) from korva.korva_session"), Value(1));
}

TEST_F(HostDatabaseTest, LoginChecksThePassword) {
    // A wrong password, an empty one and an unknown user with a valid password must all give the
    // same code, so the answer does not tell which part was wrong.
    for (auto [user, password] :
         {std::pair{"ANA", "pasto-verde-7731"}, std::pair{"ANA", ""}, std::pair{"NINGUEM", kDemoPassword}}) {
        try {
            login(path, user, password, 1);
            // Reached only if login returns; ADD_FAILURE records it and lets the remaining pairs
            // run.
            ADD_FAILURE() << user << " got in";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), db::ora::kBadLogin);
        }
    }
    auto bruno = connect("bruno");
    // The name was given in lower case, yet USER answers in upper case, as Oracle does for
    // ordinary user names.
    EXPECT_EQ(bruno->queryValue("select user from dual"), Value("BRUNO"));
    // A login to a missing path must fail without creating the file as a side effect, which the
    // next line checks.
    EXPECT_THROW(login(dir.filePath("nao-existe.db").toStdString(), "ANA", kDemoPassword, 1), DbError);
    EXPECT_FALSE(databaseExists(dir.filePath("nao-existe.db").toStdString()));
}

TEST_F(HostDatabaseTest, TheDemoIsCreatedOnceAndReopenedAsItWas) {
    // Every status has an order; the demo users and their rights are there.
    for (const char* s : {"PE", "FE", "AP", "RE", "AC", "CA"})
        EXPECT_GE(one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE SITUACAO = :S AND TIPO_REGISTRO = 'C'",
                      {{"S", s}})
                      .toInt(),
                  1)
            << s;
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.PERMISSAO_APROVACAO WHERE USUARIO = 'ANA'"), Value(2));
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA"), Value(1));
    // Taken before the upgrade and used twice: the count must be the same afterwards, and the next
    // sequence value must lie above it.
    const Value orders = one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO");

    // Creation refuses a path that already holds a database, so the demo cannot overwrite existing
    // work.
    EXPECT_THROW(createDemoDatabase(path, kDemoPassword), DbError);
    // The connection is released before the upgrade so that it does not hold the file while the
    // schema changes.
    db.reset();
    upgradeDatabase(path);
    db = connect();
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO"), orders);
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA"), Value(1));
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA.MENSAGEM_ERRO WHERE CODIGO_ERRO = 1476"), Value(1));
    // New orders take keys after the demo's.
    EXPECT_GT(one("SELECT KORVA_PEC.SQ_ORDEM_COMPRA_GADO.NEXTVAL FROM DUAL").toInt(), orders.toInt());
}

TEST_F(HostDatabaseTest, EmptyDemoPasswordIsRefused) {
    EXPECT_THROW(createDemoDatabase(dir.filePath("outro.db").toStdString(), ""), DbError);
}

TEST_F(HostDatabaseTest, UpgradeAddsWhatAnOlderDatabaseLacks) {
    db.reset();
    {
        // The inner block closes the owner connection before upgradeDatabase opens the same file.
        auto owner = db::Connection::openAsOwner(path);
        db::engine::execute(*owner, "ALTER TABLE \"KORVA_PEC$ORDEM_COMPRA_GADO\" DROP COLUMN DATA_VALIDADE");
        db::engine::execute(*owner, "DROP TABLE \"KORVA_PEC$ESPECIE_GADO\"; DROP VIEW \"KORVA_VEN$V_ENTIDADE\"");
        // Accounts stored under the columns' former names.
        db::engine::execute(*owner,
                            "ALTER TABLE \"KORVA_MAT$FORNECEDOR\" ADD COLUMN CONTA_CORRENTE TEXT; "
                            "UPDATE \"KORVA_MAT$FORNECEDOR\" SET CONTA_CORRENTE = '55555', CONTA_CORRENTE_FORNECEDOR "
                            "= NULL WHERE CODIGO_FORNECEDOR = 101; "
                            "ALTER TABLE \"KORVA_FIN$CONTA_CORRENTE_ENTIDADE\" ADD COLUMN CONTA_CORRENTE TEXT; "
                            "ALTER TABLE \"KORVA_FIN$CONTA_CORRENTE_ENTIDADE\" ADD COLUMN TIPO_PESSOA TEXT; "
                            "UPDATE \"KORVA_FIN$CONTA_CORRENTE_ENTIDADE\" SET CONTA_CORRENTE = '777', CONTA = NULL, "
                            "TIPO_PESSOA = 'F', TIPO_PESSOA_FAVORECIDO = NULL");
    }
    upgradeDatabase(path);
    db = connect();
    db::Cursor cur = db->query("SELECT DATA_VALIDADE FROM KORVA_PEC.ORDEM_COMPRA_GADO");
    EXPECT_TRUE(cur.columnType(0).isDate());
    cur.close();
    // The dropped table comes back with its structure but no rows: an upgrade does not refill demo
    // data.
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.ESPECIE_GADO"), Value(0));
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_VEN.V_ENTIDADE WHERE CODIGO_ENTIDADE = 101"), Value(1));
    // The value was present only under the former column name, so finding it here shows that the
    // upgrade carried it over.
    EXPECT_EQ(one("SELECT CONTA_CORRENTE_FORNECEDOR FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 101").toText(),
              "55555");
    // Comparing with the full count proves that each row was carried over; the check above zero
    // keeps an empty table from passing as 0 = 0.
    const Value contas = one("SELECT COUNT(*) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE");
    EXPECT_GT(contas.toInt(), 0);
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE WHERE CONTA = '777' AND "
                  "TIPO_PESSOA_FAVORECIDO = 'F'"),
              contas);
}

TEST_F(HostDatabaseTest, SchemaKeepsOracleTypesAndLogsInTheSecondWriterFile) {
    db::Cursor cur = db->query("SELECT DATA_ABATE, VALOR_TOTAL, SITUACAO, CABECA FROM KORVA_PEC.ORDEM_COMPRA_GADO");
    EXPECT_TRUE(cur.columnType(0).isDate());
    EXPECT_EQ(cur.columnType(1).declared, "NUMBER(15,2)");
    EXPECT_EQ(cur.columnType(2).declared, "VARCHAR2(2)");
    // Columns 1 and 2 are checked by declared text, this one by the value type derived from its
    // declaration.
    EXPECT_EQ(cur.columnType(3).valueType(), db::ValueType::Integer);
    cur.close();
    // These two tables live in the attached database korva_side, apart from the main file, so
    // logging does not compete for the main file's write lock.
    for (const char* table : {"KORVA$LOG_KORVA", "KORVA_MAT$INTEGRACAO_LOG"})
        EXPECT_TRUE(db::engine::objectExists(*db, "korva_side", "table", table)) << table;
    // The shared audit routine's block writes its row there.
    db->execute(
        "begin\n begin\n  insert into KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
        "    values (USER, sysdate, :form, :action, :log ); \n  commit;\n EXCEPTION WHEN others THEN\n   null;\n"
        " end;\nend;",
        {{"form", "TF_OrdemCompra"}, {"action", "Altera"}, {"log", "teste"}});
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE FORM = 'TF_OrdemCompra'"), Value(1));
}

// NUMBER(p,s) holds as in Oracle: the scale rounds half away from zero, a
// value with more integer digits than p - s is refused naming the column,
// an integer column keeps no decimals.
TEST_F(HostDatabaseTest, NumberColumnsKeepTheirPrecisionAndScale) {
    const std::string sel =
        "SELECT PESO_MEDIO, VALOR_ARROBA, QUANTIDADE FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO "
        "WHERE ID_ITEM_ORDEM_COMPRA_GADO = :ID";
    const Value id = one("SELECT MIN(ID_ITEM_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO");
    // MIN over an empty table is null, and an update by a null key would change nothing and prove
    // nothing.
    ASSERT_FALSE(id.isNull());
    db->execute(
        "UPDATE KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET PESO_MEDIO = 17.12345, VALOR_ARROBA = 310.005, "
        "QUANTIDADE = 1.7 WHERE ID_ITEM_ORDEM_COMPRA_GADO = :ID",
        {{"ID", id}});
    db::Cursor c = db->query(sel, {{"ID", id}});
    ASSERT_TRUE(c.next());
    // 17.12345 is a tie at four decimals and goes up to 17.1235; likewise 310.005 becomes 310.01
    // and 1.7 becomes 2.
    EXPECT_EQ(c.value(0).toMoney(), korva::Money::parse("17,1235").value());  // four decimals shown by the item
    EXPECT_EQ(c.value(1).toMoney(), korva::Money::parse("310,01").value());
    EXPECT_EQ(c.value(2), Value(2));
    c.close();
    // Each value has too many integer digits: PESO_MEDIO as NUMBER(15,4) leaves 15 - 4 = 11, while
    // 1e12 has 13. The minus sign does not count as a digit.
    for (const char* set : {"VALOR_ARROBA = 10000000000000", "QUANTIDADE = 99999999999", "PESO_MEDIO = -1e12"}) {
        try {
            db->execute(std::string("UPDATE KORVA_PEC.ITEM_ORDEM_COMPRA_GADO SET ") + set +
                            " WHERE ID_ITEM_ORDEM_COMPRA_GADO = :ID",
                        {{"ID", id}});
            ADD_FAILURE() << set << " accepted";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code(), db::ora::kPrecision) << set;
            // The column is the text before the first blank, so "QUANTIDADE = 99999999999" gives
            // QUANTIDADE.
            const std::string column = std::string(set).substr(0, std::string(set).find(' '));
            EXPECT_NE(e.text().find(column), std::string::npos) << e.text();
        }
    }
    // A refused update leaves the row as it was, here with the rounded value from the first
    // update.
    EXPECT_EQ(one("SELECT VALOR_ARROBA FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO WHERE ID_ITEM_ORDEM_COMPRA_GADO = :ID",
                  {{"ID", id}})
                  .toMoney(),
              korva::Money::parse("310,01").value());
}

// A database made when a column had fewer decimals gets the wider type on
// its next opening, its values untouched.
TEST_F(HostDatabaseTest, UpgradeWidensNarrowerNumberColumnsKeepingTheirValues) {
    db.reset();
    {
        auto owner = db::Connection::openAsOwner(path);
        const std::string t = "KORVA_PEC$ITEM_ORDEM_COMPRA_GADO";
        std::string sql = db::engine::objectSql(*owner, "main", "table", t);
        // Turns the first four-decimal column back to three; both type texts are 12 characters
        // long. The assertion stops the test if the schema no longer holds that type.
        const auto at = sql.find("NUMBER(15,4)");
        ASSERT_NE(at, std::string::npos);
        sql.replace(at, 12, "NUMBER(15,3)");
        db::engine::replaceTableSql(*owner, "main", t, sql);
        // 16.125 fits three decimals exactly, so it is valid under both types and any change would
        // come from the upgrade.
        db::engine::execute(*owner, "UPDATE \"" + t + "\" SET PESO_MEDIO = 16.125");
    }
    upgradeDatabase(path);
    db = connect();
    db::Cursor cur = db->query("SELECT PESO_MEDIO FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO");
    EXPECT_EQ(cur.columnType(0).declared, "NUMBER(15,4)");
    ASSERT_TRUE(cur.next());
    EXPECT_EQ(cur.value(0).toMoney(), korva::Money::parse("16,125").value());
}

// The demo's rights hold at the database whatever window or SQL is used:
// CARLA reads only, BRUNO may not delete; each login gets its own.
TEST_F(HostDatabaseTest, LoginAppliesTheUsersRightsToItsConnection) {
    auto carla = connect("CARLA");
    auto bruno = connect("BRUNO");
    // Gives 0 when the statement succeeds, otherwise the database's error code; 1031 is Oracle's
    // "insufficient privileges".
    auto code = [](db::Connection& c, const std::string& sql) {
        try {
            c.execute(sql);
        } catch (const DbError& e) {
            return e.code();
        }
        return 0;
    };
    // Kept as text because the helper takes plain SQL without parameters.
    const std::string id = db->queryValue("SELECT MIN(ID_ORDEM_COMPRA_GADO) FROM KORVA_PEC.ORDEM_COMPRA_GADO").toText();
    const std::string update =
        "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET OBSERVACAO = 'x' WHERE ID_ORDEM_COMPRA_GADO = " + id;
    EXPECT_EQ(code(*carla, update), 1031);
    EXPECT_EQ(code(*carla, "DELETE FROM KORVA_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = 4"), 1031);
    EXPECT_EQ(
        code(*carla, "INSERT INTO KORVA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (9, 'X', 'M')"),
        1031);
    EXPECT_GT(carla->queryValue("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO").toInt(), 0);
    EXPECT_EQ(code(*bruno, update), 0);
    EXPECT_EQ(code(*bruno, "DELETE FROM KORVA_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = 4"), 1031);
    EXPECT_EQ(code(*db, "UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET OBSERVACAO = NULL WHERE ID_ORDEM_COMPRA_GADO = " + id),
              0);
    // Logging in still works for the read-only user while another holds a save open.
    db->startTransaction();
    // The open transaction now holds a pending write, so a login that had to write to the same
    // file would be blocked.
    db->execute(update);
    EXPECT_NO_THROW(connect("CARLA"));
    db->rollback();
}

// Statements are run one at a time, so the splitter must leave no semicolon in any of them, not
// even inside a literal.
TEST_F(HostDatabaseTest, EverySchemaStatementIsOneStatement) {
    for (const auto& file : schemaFiles()) {
        const auto statements = schemaStatements(file);
        EXPECT_FALSE(statements.empty()) << file;
        for (const auto& s : statements) EXPECT_EQ(s.find(';'), std::string::npos) << s;
    }
}

// A first run that fails half-way (disk full, killed) leaves no database a
// later start would take as made; the next run builds it whole.
TEST(DemoCreation, FailingHalfWayLeavesNothingAndTheNextRunMakesItWhole) {
    db::Users::setIterationsForTests(db::Users::kMinIterations);
    QTemporaryDir dir;
    // The folder does not exist yet; the first creation has to make it, since the stale side file
    // below is written there.
    const QString folder = dir.filePath("dados");
    const std::string path = QDir(folder).filePath("demo.db").toStdString();
    std::string temporary;
    // The hook runs while the database still has its temporary name, so nothing may exist at the
    // final path yet; throwing here stands for a full disk.
    setCreationHookForTests([&](const std::string& t) {
        temporary = t;
        EXPECT_FALSE(databaseExists(path));
        throw db::DbError(600, "No space left on device");
    });
    EXPECT_THROW(createDemoDatabase(path, kDemoPassword), db::DbError);
    // Cleared before the next creation, which would otherwise fail in the same way.
    setCreationHookForTests({});
    EXPECT_NE(temporary.find("demo.db."), std::string::npos);
    EXPECT_FALSE(databaseExists(path));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());

    // A side file left by a run killed between the two moves is replaced.
    QFile stale(QString::fromStdString(path + ".side"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("not a database");
    stale.close();
    // What a killed run left goes; the files of a creation still running stay.
    const pid_t morto = fork();
    if (morto == 0) _exit(0);
    ASSERT_GT(morto, 0);
    waitpid(morto, nullptr, 0);
    const QString largado = QString("demo.db.criando-p%1-ab12").arg(morto);
    // Carries this test's own process id, so the cleanup must see its creation as still running.
    const QString vivo = QString("demo.db.criando-p%1-cd34").arg(getpid());
    for (const QString& nome : {largado, largado + ".side", largado + "-wal", vivo}) {
        QFile f(QDir(folder).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    createDemoDatabase(path, kDemoPassword);
    // entryList sorts by name, which puts the "criando" file between demo.db and demo.db.side. The
    // dead process's three files are gone and the stale side file has been replaced.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"demo.db", vivo, "demo.db.side"}));
    QFile::remove(QDir(folder).filePath(vivo));
    auto ana = login(path, "ANA", kDemoPassword, 1);
    EXPECT_GT(ana->queryValue("SELECT COUNT(*) FROM KORVA_PEC.ORDEM_COMPRA_GADO").toInt(), 0);
}

}  // namespace
}  // namespace korva::hostdb::test
