// The database's files and locks: what an unlucky user or a second
// workstation can do to them.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <functional>

#include "db/tests/DbFixture.h"

using namespace korva::db;
using korva::db::test::DbFixture;

namespace {

class Files : public DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        db->execute("CREATE TABLE KORVA_PEC.T (ID NUMBER(10))");
        db->execute("CREATE SEQUENCE KORVA_PEC.SQ_T");
        for (int i = 0; i < 3; ++i) db->execute("INSERT INTO KORVA_PEC.T VALUES (KORVA_PEC.SQ_T.NEXTVAL)");
    }
    std::string side() const { return path + ".side"; }
};

TEST_F(Files, ExistingDatabaseWithoutItsSideFileIsRefused) {
    db.reset();
    const QString sidePath = QString::fromStdString(side()), kept = sidePath + ".kept";
    ASSERT_TRUE(QFile::copy(sidePath, kept));
    const std::vector<std::pair<const char*, std::function<void()>>> damages = {
        {"missing", [&] { QFile::remove(sidePath); }},
        {"empty", [&] { QFile(sidePath).resize(0); }},
        {"another database",
         [&] {
             QFile::remove(sidePath);
             sqlite3* h = nullptr;
             sqlite3_open(side().c_str(), &h);
             sqlite3_exec(h, "CREATE TABLE X (A)", nullptr, nullptr, nullptr);
             sqlite3_close(h);
         }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        damage();
        try {
            Connection::openAsOwner(path);
            ADD_FAILURE() << "opened";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), 1157);
            EXPECT_NE(std::string(e.what()).find(side()), std::string::npos) << e.what();
        }
        QFile::remove(sidePath);
        ASSERT_TRUE(QFile::copy(kept, sidePath));
    }
    // With its side file back, the sequence goes on above the stored keys.
    db = Connection::openAsOwner(path);
    EXPECT_EQ(one("SELECT KORVA_PEC.SQ_T.NEXTVAL FROM DUAL"), Value(4));
}

// A side file restored from an older copy, or taken from another database,
// would hand out keys already stored: refused at open, with what to do.
TEST_F(Files, SideFileOfAnotherDatabaseOrOlderThanTheKeysIsRefused) {
    const QString sidePath = QString::fromStdString(side()), older = sidePath + ".older";
    db.reset();
    ASSERT_TRUE(QFile::copy(sidePath, older));
    db = Connection::openAsOwner(path);
    db->startTransaction();
    for (int i = 0; i < 2; ++i) db->execute("INSERT INTO KORVA_PEC.T VALUES (KORVA_PEC.SQ_T.NEXTVAL)");
    db->commit();
    db.reset();

    QTemporaryDir otherDir;
    Connection::openAsOwner(otherDir.filePath("other.db").toStdString()).reset();
    const QString foreign = otherDir.filePath("other.db.side");
    for (const auto& [what, copy] : {std::pair{"older", older}, std::pair{"foreign", foreign}}) {
        SCOPED_TRACE(what);
        const QString kept = sidePath + ".kept";
        ASSERT_TRUE(QFile::rename(sidePath, kept));
        ASSERT_TRUE(QFile::copy(copy, sidePath));
        try {
            Connection::openAsOwner(path);
            ADD_FAILURE() << "opened";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), 1122);
            EXPECT_NE(std::string(e.what()).find(side()), std::string::npos) << e.what();
        }
        QFile::remove(sidePath);
        ASSERT_TRUE(QFile::rename(kept, sidePath));
    }
    // Its own side file: the keys go on above the stored ones.
    db = Connection::openAsOwner(path);
    EXPECT_EQ(one("SELECT KORVA_PEC.SQ_T.NEXTVAL FROM DUAL"), Value(6));
}

TEST_F(Files, AreReadableByTheirOwnerOnly) {
    auto second = Connection::openAsOwner(path);  // keeps the -wal and -shm files in place
    db->execute("INSERT INTO KORVA_PEC.T VALUES (9)");
    int files = 0;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        struct stat st {};
        ASSERT_EQ(::stat(dir.filePath(name).toLocal8Bit().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
        ++files;
    }
    EXPECT_GE(files, 4);  // main, side and their -wal files at least
}

// A write transaction holds the main file from its first statement: another
// workstation waits for it (here without waiting: ORA-00054 at once), and the
// transaction's own write after a read never fails half-way.
TEST_F(Files, WriteTransactionHoldsTheLockFromItsFirstStatement) {
    auto other = Connection::openAsOwner(path);
    other->setBusyTimeout(0);
    db->startTransaction();
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.T"), Value(3));
    try {
        other->execute("INSERT INTO KORVA_PEC.T VALUES (20)");
        ADD_FAILURE() << "the other workstation wrote inside the open transaction";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 54);
        EXPECT_NE(std::string(e.what()).find("database is locked"), std::string::npos) << e.what();
    }
    // The second-writer file is never held: the other's log rows go through.
    other->execute("CREATE SEQUENCE KORVA_PEC.SQ_OUTRA");
    EXPECT_EQ(other->queryValue("SELECT KORVA_PEC.SQ_OUTRA.NEXTVAL FROM DUAL"), Value(1));
    EXPECT_NO_THROW(db->execute("INSERT INTO KORVA_PEC.T VALUES (10)"));
    db->commit();
    EXPECT_NO_THROW(other->execute("INSERT INTO KORVA_PEC.T VALUES (20)"));
    EXPECT_EQ(one("SELECT COUNT(*) FROM KORVA_PEC.T"), Value(5));
}

// Opening and logging in only read: a workstation in the middle of a long
// save does not keep the others out (they used to fail with ORA-00054).
TEST_F(Files, LoginNeverWaitsForAnotherWorkstationsWrites) {
    Users::create(*db, "ana", "senha-1");
    db->startTransaction();
    db->execute("INSERT INTO KORVA_PEC.T VALUES (30)");
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<Connection> ana, dono;
    EXPECT_NO_THROW(ana = Connection::open(path, "ana", "senha-1"));
    EXPECT_NO_THROW(dono = Connection::openAsOwner(path));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    ASSERT_TRUE(ana);
    EXPECT_EQ(ana->queryValue("SELECT COUNT(*) FROM KORVA_PEC.T"), Value(3));  // the open save is not seen
    // An older, cheaper hash is upgraded at login when it can be, never waited for.
    Users::setIterationsForTests(Users::kMinIterations + 1);
    EXPECT_NO_THROW(ana = Connection::open(path, "ana", "senha-1"));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    db->commit();
}

TEST_F(Files, DeeplyNestedBlocksAreRefused) {
    std::string block;
    for (int i = 0; i < 7000; ++i) block += "BEGIN ";
    block += "NULL;";
    for (int i = 0; i < 7000; ++i) block += " END;";
    try {
        db->execute(block);
        ADD_FAILURE() << "ran";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 6550) << e.what();
    }
    EXPECT_NO_THROW(db->execute("BEGIN BEGIN BEGIN NULL; END; END; END;"));
}

}  // namespace
