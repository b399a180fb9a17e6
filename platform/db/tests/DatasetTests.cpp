/*
 * Runs Dataset against a three-row table in a fresh database and checks what the caller sees and
 * what reaches storage. DatasetFixture prepares the table, the query and the update statements; a
 * test then opens q, moves, edits and posts. In the default cached mode Post and Delete only
 * change the rows in memory, ApplyUpdates runs the statements, and CommitUpdates drops the pending
 * changes once the caller's own transaction is committed. Tests compare rows(), the dataset's
 * view, with stored(), the database's view, to tell the two stages apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/Dataset.h"
#include "db/tests/DbFixture.h"

using namespace korva::db;
using korva::Money;

namespace {

// Three lots; the dataset lists them by id with the usual update statements.
class DatasetFixture : public test::DbFixture {
protected:
    // The base SetUp has to run first: it creates the connection that the statements below and q
    // use.
    void SetUp() override {
        DbFixture::SetUp();
        db->execute(
            "CREATE TABLE KORVA_PEC.LOTE (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(30), VALOR NUMBER(12,2), DATA "
            "DATE)");
        db->execute("INSERT INTO KORVA_PEC.LOTE VALUES (1, 'Angus', 100.5, TO_DATE('05/01/2024','DD/MM/YYYY'))");
        db->execute("INSERT INTO KORVA_PEC.LOTE VALUES (2, 'Nelore', 200, TO_DATE('20/12/2023','DD/MM/YYYY'))");
        // Shares VALOR 200 with row 2 and has no date, which gives the tests a value that matches
        // two rows and a Null to search for. The lower-case name separates case-sensitive from
        // case-insensitive matches.
        db->execute("INSERT INTO KORVA_PEC.LOTE VALUES (3, 'nelore cruzado', 200, NULL)");
        q.SetConnection(db.get());
        // Left without an ORDER BY, so a test can add its own clauses before opening.
        q.SQL().add("SELECT /*PRG# 3362*/ ID, NOME, VALOR, DATA");
        q.SQL().add("  FROM KORVA_PEC.LOTE");
        q.UpdateObject().InsertSQL().setText(
            "INSERT INTO KORVA_PEC.LOTE (ID, NOME, VALOR, DATA)\nVALUES (:ID, :NOME, :VALOR, :DATA)");
        // :ID binds the edited value and :OLD_ID the value as read, so a row whose key was changed
        // from 2 to 20 is still found by WHERE ID = 2.
        q.UpdateObject().ModifySQL().setText(
            "UPDATE KORVA_PEC.LOTE SET ID = :ID, NOME = :NOME, VALOR = :VALOR, DATA = :DATA WHERE ID = :OLD_ID");
        q.UpdateObject().DeleteSQL().setText("DELETE FROM KORVA_PEC.LOTE WHERE ID = :OLD_ID");
        // The default for these tests: posts stay in memory until ApplyUpdates. Tests of direct
        // writing switch it off before they open q.
        q.SetCachedUpdates(true);
    }

    // "id:nome" of every stored row, by id.
    std::string stored() {
        std::string out;
        // Queries the database itself, so changes still waiting in q do not show. It runs on the
        // same connection and therefore also sees rows of a transaction not yet committed.
        Cursor c = db->query("SELECT ID, NOME FROM KORVA_PEC.LOTE ORDER BY ID");
        while (c.next()) out += (out.empty() ? "" : " ") + c.value(0).toText() + ":" + c.value(1).toText();
        return out;
    }
    // The same of the dataset's rows, in its order.
    std::string rows() {
        std::string out;
        // Reads by zero-based row and column, without navigating. A Null name adds nothing after
        // the colon, so a new row with only its ID set reads "7:".
        for (int r = 0; r < q.rowCount(); ++r)
            out += (out.empty() ? "" : " ") + q.valueAt(r, 0).toText() + ":" + q.valueAt(r, 1).toText();
        return out;
    }
    void openOrdered() {
        // Adds the clause only when the text has none (the search gives -1), so tests that close
        // and reopen q in a loop do not pile up ORDER BY lines.
        if (q.SQL().lastIndexOfContaining("ORDER BY") < 0) q.SQL().add(" ORDER BY ID");
        q.Open();
    }

    // A member of the derived fixture, so it is destroyed before the base's db, whose raw pointer
    // it was given.
    Dataset q;
};

// Also fixes the column types that Dataset derives from the table's declarations.
TEST_F(DatasetFixture, ReadsTypedFieldsByNameAndPosition) {
    openOrdered();
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldCount(), 4);
    // Compares addresses: the lookup ignores case, and name and position lead to the same Field
    // object.
    EXPECT_EQ(&q.FieldByName("nome"), &q.Fields(1));
    EXPECT_EQ(q.FieldByName("ID").DataType(), FieldType::LargeInt);  // NUMBER(10) outgrows 32 bits
    EXPECT_EQ(q.FieldByName("NOME").DataType(), FieldType::String);
    EXPECT_EQ(q.FieldByName("NOME").Size(), 30);
    EXPECT_EQ(q.FieldByName("VALOR").DataType(), FieldType::BCD);
    EXPECT_EQ(q.FieldByName("DATA").DataType(), FieldType::DateTime);
    EXPECT_EQ(q.FieldByName("VALOR").AsMoney(), Money::fromCents(10050));
    // Text uses the decimal comma and does not pad to the column's scale: 100.5 gives "100,5", not
    // "100,50".
    EXPECT_EQ(q.FieldByName("VALOR").AsString(), "100,5");
    EXPECT_EQ(q.FieldByName("DATA").AsDateTime(), DateTime::fromParts(2024, 1, 5));
    EXPECT_EQ(q.FieldByName("DATA").AsString(), "05/01/2024");
    // Row 3 has no date: the field is Null and its text is empty rather than some default date.
    q.Last();
    EXPECT_TRUE(q.FieldByName("DATA").IsNull());
    EXPECT_EQ(q.FieldByName("DATA").AsString(), "");
    // The two lookups differ on an unknown name: FindField returns a null pointer, FieldByName
    // throws.
    EXPECT_EQ(q.FindField("NADA"), nullptr);
    EXPECT_THROW(q.FieldByName("NADA"), DatasetError);
}

// Reading in place gives what the copying read gives, in every state: the
// stored record, the edit buffer, a new record, and after the post.
TEST_F(DatasetFixture, ViewReadsWhatValueReadsWithoutCopying) {
    openOrdered();
    // Compares both reads for every field of the current record; the trace names the state, since
    // the same check runs in four of them.
    auto same = [&](const char* where) {
        SCOPED_TRACE(where);
        for (int i = 0; i < q.FieldCount(); ++i) {
            const Value v = q.Fields(i).Value();
            const ValueView w = q.Fields(i).View();
            EXPECT_EQ(w.type(), v.type()) << q.Fields(i).FieldName();
            EXPECT_EQ(w.toValue(), v) << q.Fields(i).FieldName();
        }
    };
    for (q.First(); !q.Eof(); q.Next()) same("browse");
    q.First();
    EXPECT_EQ(q.FieldByName("NOME").View().textValue(), "Angus");
    EXPECT_EQ(q.FieldByName("VALOR").View().moneyValue(), Money::fromCents(10050));
    q.Edit();
    q.FieldByName("NOME").SetValue("Angus vermelho");
    same("edit");
    EXPECT_EQ(q.FieldByName("NOME").View().textValue(), "Angus vermelho");
    q.Post();
    same("posted");
    // A new record has no stored row behind it, so the view has to report Null fields from the
    // insert buffer.
    q.Append();
    same("insert");
    EXPECT_TRUE(q.FieldByName("NOME").View().isNull());
    q.Cancel();
    q.Close();
    // With the dataset closed there is no record to view, so the read throws instead of returning
    // Null.
    EXPECT_THROW(q.FieldByName("NOME").View(), DatasetError);
}

// Follows one cursor through the three records; each expectation depends on where the step before
// left it.
TEST_F(DatasetFixture, NavigatesWithEofBofRecNoAndBookmarks) {
    openOrdered();
    EXPECT_TRUE(q.Bof());
    EXPECT_FALSE(q.Eof());
    std::vector<std::int64_t> seen;
    for (q.First(); !q.Eof(); q.Next()) seen.push_back(q.FieldByName("ID").AsInteger());
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
    // Running into Eof does not move past the data: the last record stays current, so Prior goes
    // from 3 to 2.
    EXPECT_EQ(q.RecNo(), 3);
    q.Prior();
    EXPECT_EQ(q.RecNo(), 2);
    const Bookmark b = q.GetBookmark();
    // MoveBy returns the distance really moved. From record 2, -5 stops at record 1 and gives -1;
    // from there, 5 stops at record 3 and gives 2. Hitting the limit also sets Bof or Eof.
    EXPECT_EQ(q.MoveBy(-5), -1);
    EXPECT_TRUE(q.Bof());
    EXPECT_EQ(q.MoveBy(5), 2);
    EXPECT_TRUE(q.Eof());
    q.GotoBookmark(b);
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
    // After a reopen the bookmark finds the record at the same place.
    q.Close();
    q.Open();
    ASSERT_TRUE(q.BookmarkValid(b));
    q.GotoBookmark(b);
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
    q.SetRecNo(3);
    q.Delete();
    // Two records remain after the delete. Bookmark{2} is no longer valid because the position
    // counts from zero, so only 0 and 1 still name a record.
    EXPECT_FALSE(q.BookmarkValid(Bookmark{2}));
}

// The name is resolved when the dataset opens: the same object fails before the registration and
// succeeds after it. Upper and lower case do not matter.
TEST_F(DatasetFixture, FindsTheConnectionByDatabaseName) {
    Dataset d;
    d.SetDatabaseName("Data_Base");
    d.SQL().add("SELECT COUNT(*) N FROM KORVA_PEC.LOTE");
    EXPECT_THROW(d.Open(), DatasetError);
    Connection::registerName("DATA_BASE", db.get());
    d.Open();
    EXPECT_EQ(d.FieldByName("N").AsInteger(), 3);
    // The registration is not tied to the fixture, while the connection dies with it, so the name
    // is taken out before the test ends.
    Connection::unregisterName("Data_Base");
}

// Queues one change of each kind, then checks the stages of the cached cycle: posted, applied,
// committed, and finally released by CommitUpdates.
TEST_F(DatasetFixture, CachedInsertModifyAndDeleteApplyTheirStatementsWithNewAndOldValues) {
    openOrdered();
    q.Append();
    q.FieldByName("ID").SetValue(4);
    q.FieldByName("NOME").SetValue("Brahman");
    q.FieldByName("VALOR").SetValue("1234,56");  // converted to the field's type
    q.Post();
    // Goes by key rather than position, because the append has moved the current record to the new
    // row.
    ASSERT_TRUE(q.Locate("ID", {2}));
    q.Edit();
    q.FieldByName("ID").SetValue(20);  // the key itself changes: the WHERE needs the old one
    q.FieldByName("NOME").SetValue("Nelore PO");
    EXPECT_EQ(q.FieldByName("ID").OldValue(), Value(2));
    q.Post();
    EXPECT_EQ(q.FieldByName("ID").OldValue(), Value(2));  // still the value as read, until stored
    ASSERT_TRUE(q.Locate("ID", {1}));
    q.Delete();
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(stored(), "1:Angus 2:Nelore 3:nelore cruzado");  // nothing written yet

    // The caller owns this transaction, so ApplyUpdates runs the statements without committing.
    // Had it dropped the cache here, a failed commit would lose the changes; CommitUpdates
    // therefore comes after commit().
    db->startTransaction();
    q.ApplyUpdates();
    EXPECT_TRUE(q.UpdatesPending());  // kept until the caller's commit went through
    db->commit();
    q.CommitUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(stored(), "3:nelore cruzado 4:Brahman 20:Nelore PO");
    EXPECT_EQ(one("SELECT VALOR FROM KORVA_PEC.LOTE WHERE ID = 4").toMoney(), Money::fromCents(123456));
    // The dataset keeps its own order: the row now numbered 20 stays where row 2 was, and the new
    // row stays at the end. stored() sorts by ID and so differs.
    EXPECT_EQ(rows(), "20:Nelore PO 3:nelore cruzado 4:Brahman");
    // Once committed, the stored values are the old ones.
    ASSERT_TRUE(q.Locate("ID", {20}));
    EXPECT_EQ(q.FieldByName("ID").OldValue(), Value(20));
}

TEST_F(DatasetFixture, InsertedThenDeletedRowNeverReachesTheDatabase) {
    openOrdered();
    // Names a table that does not exist, so running the insert would fail. Deleting a row that was
    // never applied must cancel the insert instead of queueing a delete after it.
    q.UpdateObject().InsertSQL().setText("INSERT INTO KORVA_PEC.NAO_EXISTE VALUES (:ID)");
    q.Append();
    q.FieldByName("ID").SetValue(9);
    q.Post();
    q.Delete();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_NO_THROW(q.ApplyUpdates());
}

// A failing apply undoes what it did, inside the caller's transaction (a
// savepoint: the caller's own work stays) or in one of its own.
TEST_F(DatasetFixture, FailingApplyLeavesTheDatabaseAndTheCacheAsTheyWere) {
    // Both passes start from the same three rows; the end of the loop body puts them back for the
    // second one.
    for (bool callerTransaction : {false, true}) {
        SCOPED_TRACE(callerTransaction ? "in the caller's transaction" : "in its own transaction");
        q.Close();
        openOrdered();
        // The valid modify comes before the failing insert, so there is already one statement to
        // undo when the apply stops.
        q.Edit();
        q.FieldByName("NOME").SetValue("Angus Red");
        q.Post();
        q.Append();
        q.FieldByName("ID").SetValue(3);  // duplicate key: the insert fails after the modify ran
        q.FieldByName("NOME").SetValue("repetido");
        q.Post();
        if (callerTransaction) {
            db->startTransaction();
            // Row 99 tells a savepoint from a full rollback: it has to survive the failed apply,
            // while the change to row 1 has to be gone.
            db->execute("INSERT INTO KORVA_PEC.LOTE (ID, NOME) VALUES (99, 'do chamador')");
        }
        try {
            q.ApplyUpdates();
            ADD_FAILURE() << "apply should fail";
        } catch (const DbError& e) {
            // Oracle's code for a violated unique constraint (ORA-00001), here the primary key.
            EXPECT_EQ(e.code(), 1);
        }
        if (callerTransaction) {
            EXPECT_TRUE(db->inTransaction());
            EXPECT_EQ(stored(), "1:Angus 2:Nelore 3:nelore cruzado 99:do chamador");
            // Ends the caller's transaction, so the second apply below runs in one of its own in
            // both passes.
            db->rollback();
        }
        EXPECT_EQ(stored(), "1:Angus 2:Nelore 3:nelore cruzado");
        EXPECT_TRUE(q.UpdatesPending());
        // The database was put back but the user's edits were not: both changes are still queued
        // and can be corrected.
        EXPECT_EQ(rows(), "1:Angus Red 2:Nelore 3:nelore cruzado 3:repetido");

        // Mended, the same cache applies.
        q.Last();
        q.Edit();
        q.FieldByName("ID").SetValue(5);
        q.Post();
        q.ApplyUpdates();
        EXPECT_FALSE(q.UpdatesPending());  // its own transaction committed: nothing left to keep
        EXPECT_EQ(stored(), "1:Angus Red 2:Nelore 3:nelore cruzado 5:repetido");
        // Restores the starting rows for the next pass, directly in the database; q picks them up
        // when it is reopened.
        db->execute("DELETE FROM KORVA_PEC.LOTE WHERE ID = 5");
        db->execute("UPDATE KORVA_PEC.LOTE SET NOME = 'Angus' WHERE ID = 1");
    }
}

// Mixes a modify, an insert and two deletes so that positions shift: undoing them needs the
// original places, not only the original values.
TEST_F(DatasetFixture, CancelUpdatesPutsEveryRowBackInItsPlace) {
    openOrdered();
    q.SetRecNo(2);
    q.Edit();
    q.FieldByName("NOME").SetValue("mudado");
    q.Post();
    q.First();
    // Insert puts the new row in front of the current one, pushing the others down: 7, 1, 2, 3.
    q.Insert();  // before the first row
    q.FieldByName("ID").SetValue(7);
    q.Post();
    q.SetRecNo(3);  // "2:mudado"
    q.Delete();
    q.Last();
    q.Delete();
    // Rows 2 and 3 are gone from view, and the inserted row has a Null name, hence nothing after
    // "7:".
    EXPECT_EQ(rows(), "7: 1:Angus");
    q.CancelUpdates();
    EXPECT_EQ(rows(), "1:Angus 2:Nelore 3:nelore cruzado");
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(q.RecordStatus(), UpdateStatus::Unmodified);
}

TEST_F(DatasetFixture, CommentOnlyStatementsKeepRowsInMemory) {
    // The register's store of filter criteria: rows posted that never reach the database.
    Dataset c;
    c.SetConnection(db.get());
    c.SetCachedUpdates(true);
    // The condition 1 = 0 returns no rows, yet the query still supplies the two columns, so the
    // dataset opens empty with usable fields.
    c.SQL().setText("select  rpad(' ',2) conector, \n   rpad(' ',30) campo\n   from dual\n   where 1 = 0");
    // A statement with nothing but a comment counts as present, so it is not a missing statement,
    // and the rule that an update touches exactly one row does not reject it.
    c.UpdateObject().InsertSQL().add("/* inserido para permitir inserir */");
    c.UpdateObject().ModifySQL().add("/* inserido para permitir alterar */");
    c.UpdateObject().DeleteSQL().add("/* inserido para permitir excluir */");
    c.Open();
    EXPECT_TRUE(c.IsEmpty());
    c.Append();
    c.FieldByName("CAMPO").SetValue("NOME");
    c.Post();
    c.Append();
    c.FieldByName("CAMPO").SetValue("VALOR");
    c.Post();
    c.First();
    c.Edit();
    c.FieldByName("CONECTOR").SetValue("E");
    c.Post();
    c.Last();
    c.Delete();
    // Has nothing to execute, but has to complete and leave the remaining row as edited: one row,
    // NOME with conector E.
    c.ApplyUpdates();
    EXPECT_EQ(c.RecordCount(), 1);
    EXPECT_EQ(c.FieldByName("CAMPO").AsString(), "NOME");
    EXPECT_EQ(c.FieldByName("CONECTOR").AsString(), "E");
}

TEST_F(DatasetFixture, AnUpdateTouchingOtherThanOneRowIsAnErrorAndUndone) {
    struct Case {
        const char* name;
        const char* modify;
        int code;
    };
    // "none" looks for ID 1002 and hits nothing; "two" looks for the old VALOR 200 and hits rows 2
    // and 3. The codes are Oracle's for no data found (1403) and too many rows (1422).
    const Case cases[] = {
        {"none", "UPDATE KORVA_PEC.LOTE SET NOME = :NOME WHERE ID = :OLD_ID + 1000", 1403},
        {"two", "UPDATE KORVA_PEC.LOTE SET NOME = :NOME WHERE VALOR = :OLD_VALOR", 1422},
    };
    for (bool cached : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (cached ? " cached" : " direct"));
            q.Close();
            q.SetCachedUpdates(cached);
            q.UpdateObject().ModifySQL().setText(c.modify);
            openOrdered();
            ASSERT_TRUE(q.Locate("ID", {2}));
            q.Edit();
            q.FieldByName("NOME").SetValue("X");
            try {
                // The failure surfaces at different calls: a cached Post only queues and
                // ApplyUpdates raises, while a direct Post raises by itself.
                cached ? (q.Post(), q.ApplyUpdates()) : q.Post();
                ADD_FAILURE() << "the update should fail";
            } catch (const DbError& e) {
                EXPECT_EQ(e.code(), c.code);
            }
            // In the "two" case the statement had already changed both rows, so this shows that
            // the write was undone and not just reported.
            EXPECT_EQ(stored(), "1:Angus 2:Nelore 3:nelore cruzado");
            // A direct post that failed leaves the row in edit with the user's input.
            if (!cached) {
                EXPECT_EQ(q.State(), DatasetState::Edit);
            }
            EXPECT_EQ(q.FieldByName("NOME").AsString(), "X");
            // The direct pass is still in edit and needs Cancel; the cached pass has a queued
            // change and needs CancelUpdates. Without them the next case would start with
            // leftovers.
            q.Cancel();
            q.CancelUpdates();
        }
    }
}

TEST_F(DatasetFixture, WithoutCachedUpdatesPostAndDeleteWriteAtOnce) {
    q.SetCachedUpdates(false);
    openOrdered();
    q.Append();
    q.FieldByName("ID").SetValue(4);
    q.FieldByName("NOME").SetValue("Gir");
    q.Post();
    EXPECT_EQ(stored(), "1:Angus 2:Nelore 3:nelore cruzado 4:Gir");
    q.First();
    q.Edit();
    q.FieldByName("NOME").SetValue("Angus PO");
    q.Post();
    // The edited row 1 is still current after its Post, so this removes it from the database at
    // once.
    q.Delete();
    EXPECT_EQ(stored(), "2:Nelore 3:nelore cruzado 4:Gir");
    EXPECT_FALSE(q.UpdatesPending());
    // A missing statement is an error, never a silent loss.
    q.UpdateObject().DeleteSQL().clear();
    EXPECT_THROW(q.Delete(), DatasetError);
    // The refused delete leaves the row in the dataset too, so memory and database still agree on
    // three rows.
    EXPECT_EQ(q.RecordCount(), 3);
}

// The no-op update the register uses to refresh one row from the database.
TEST_F(DatasetFixture, OneRowNoOpUpdateRefreshesTheCurrentRow) {
    openOrdered();
    // Changes the row behind the dataset's back: q was opened before and still holds the old name.
    db->execute("UPDATE KORVA_PEC.LOTE SET NOME = 'Nelore (banco)' WHERE ID = 2");
    q.SetRecNo(2);
    const std::string remembered = q.UpdateObject().ModifySQL().text();
    // Affects DUAL's single row, so it satisfies the one-row check on apply while leaving LOTE
    // alone. The real statement is kept and put back below.
    q.UpdateObject().ModifySQL().setText("UPDATE DUAL SET DUMMY = DUMMY");
    Dataset fresh;
    fresh.SetConnection(db.get());
    fresh.SQL().add("SELECT * FROM ( SELECT ID, NOME, VALOR, DATA FROM KORVA_PEC.LOTE )");
    fresh.SQL().add(" WHERE ID = :pChaveUnica");
    fresh.ParamByName("pChaveUnica").SetValue(q.FieldByName("ID").Value());
    fresh.Open();
    q.Edit();
    // Copies by position, which works because both queries list the same columns in the same
    // order.
    for (int i = 0; i < fresh.FieldCount(); ++i) q.Fields(i).SetValue(fresh.Fields(i).Value());
    // No Post is called: the apply sequence itself has to finish the open edit, which is why the
    // state is Browse afterwards.
    q.ApplyUpdates();
    q.CommitUpdates();
    q.UpdateObject().ModifySQL().setText(remembered);
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "Nelore (banco)");
    EXPECT_EQ(q.State(), DatasetState::Browse);
    EXPECT_EQ(one("SELECT COUNT(*) FROM DUAL"), Value(1));
}

// Parameters are matched by name without regard to case, and their values outlive the text they
// were first found in.
TEST_F(DatasetFixture, ParameterValuesSurviveARewriteOfTheSqlText) {
    q.SQL().clear();
    q.SQL().add("SELECT ID, NOME FROM KORVA_PEC.LOTE WHERE VALOR = :valor");
    // Set before the lines below are added: the value has to hold through each change of the text
    // up to Open.
    q.ParamByName("VALOR").SetValue(200);
    EXPECT_EQ(q.ParamCount(), 1);
    // A sort rewrites the text: the markers and the ORDER BY line go to the end.
    const int marker = q.SQL().lastIndexOfContaining("/* Clausula ORDER BY */");
    EXPECT_EQ(marker, -1);
    q.SQL().add("/* Clausula WHERE */");
    q.SQL().add("/* Clausula ORDER BY */");
    q.SQL().add("ORDER BY \"NOME\"");
    q.Open();
    // The upper-case "Nelore" sorts before the lower-case name, since the comparison is by
    // character code.
    EXPECT_EQ(rows(), "2:Nelore 3:nelore cruzado");
    // A filter rebuilds the whole text with one more parameter; the old one keeps its value.
    q.SQL().clear();
    q.SQL().add("SELECT ID, NOME FROM KORVA_PEC.LOTE WHERE VALOR = :VALOR");
    q.SQL().add("/* Clausula WHERE */");
    q.SQL().add("AND NOME LIKE :Filtro");
    // Changing the text closes an open dataset, so its rows cannot be taken for the result of the
    // new query.
    EXPECT_FALSE(q.Active());
    ASSERT_EQ(q.ParamCount(), 2);
    EXPECT_EQ(q.Params(0).Value(), Value(200));
    // A leading colon in the name is accepted. The new parameter is known but unassigned, which is
    // not the same as holding Null.
    EXPECT_FALSE(q.ParamByName(":FILTRO").Assigned());
    EXPECT_THROW(q.Open(), DbError);  // ORA-01008: a parameter was never given
    q.ParamByName("filtro").SetValue("N%");
    q.Open();
    // LIKE is case-sensitive: 'N%' takes "Nelore" and leaves "nelore cruzado".
    EXPECT_EQ(rows(), "2:Nelore");
    EXPECT_THROW(q.ParamByName("NADA"), DatasetError);
}

TEST_F(DatasetFixture, LocateAndLookup) {
    openOrdered();
    struct Case {
        const char* keys;
        std::vector<Value> values;
        LocateOptions options;
        int recNo;  // 0: not found
    };
    // The search takes the first match in dataset order. Partial "nel" with case respected skips
    // "Nelore" and finds row 3, but ignoring case it stops at row 2. With two keys both must
    // match: 200 fits rows 2 and 3, and the name decides for 3.
    const Case cases[] = {
        {"NOME", {"Nelore"}, {}, 2},
        {"NOME", {"NELORE"}, {}, 0},
        {"NOME", {"NELORE"}, {.caseInsensitive = true}, 2},
        {"NOME", {"nel"}, {.partialKey = true}, 3},
        {"NOME", {"NEL"}, {.caseInsensitive = true, .partialKey = true}, 2},
        {"VALOR;NOME", {200, "nelore cruzado"}, {}, 3},
        {"ID", {"3"}, {}, 3},  // a key given as text is converted to the field's type
        {"VALOR", {Money::fromCents(10050)}, {}, 1},
        {"DATA", {DateTime::fromParts(2023, 12, 20)}, {}, 2},
        {"DATA", {Value()}, {}, 3},
        {"ID", {42}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys + std::string(" ") + c.values[0].debugString());
        // Starts from record 1 so that a failed search can be seen to leave the current record
        // where it was.
        q.SetRecNo(1);
        EXPECT_EQ(q.Locate(c.keys, c.values, c.options), c.recNo != 0);
        EXPECT_EQ(q.RecNo(), c.recNo ? c.recNo : 1);
    }
    // The number of values has to equal the number of fields in the list; a mismatch throws
    // instead of searching on part of the key.
    EXPECT_THROW(q.Locate("ID;NOME", {1}), DatasetError);
    EXPECT_EQ(q.Lookup("ID", {2}, "NOME"), Value("Nelore"));
    // No match gives Null rather than an error, so the caller cannot tell it from a matching row
    // whose field is Null.
    EXPECT_TRUE(q.Lookup("ID", {9}, "NOME").isNull());
}

TEST_F(DatasetFixture, EventsRunInOrderAroundInsertPostCancelAndDelete) {
    std::vector<std::string> log;
    // Builds a handler that only records its name; the name is captured by value because the
    // handler outlives the call to rec.
    auto rec = [&](const char* name) { return [&log, name](Dataset&) { log.push_back(name); }; };
    q.BeforeInsert = rec("BeforeInsert");
    q.AfterInsert = rec("AfterInsert");
    q.OnNewRecord = [&](Dataset& d) {
        log.push_back("OnNewRecord");
        d.FieldByName("VALOR").SetValue(0);  // a default: does not mark the record modified
    };
    q.BeforeEdit = rec("BeforeEdit");
    q.AfterEdit = rec("AfterEdit");
    q.BeforePost = rec("BeforePost");
    q.AfterPost = rec("AfterPost");
    q.BeforeCancel = rec("BeforeCancel");
    q.AfterCancel = rec("AfterCancel");
    q.BeforeDelete = rec("BeforeDelete");
    q.AfterDelete = rec("AfterDelete");
    q.BeforeScroll = rec("BeforeScroll");
    q.AfterScroll = rec("AfterScroll");
    q.AfterOpen = rec("AfterOpen");
    openOrdered();
    Field& nome = q.FieldByName("NOME");
    // Runs after the new value is in place but before it is accepted: throwing restores the old
    // value and OnChange is not called.
    nome.OnValidate = [&](Field& f) {
        log.push_back("OnValidate " + f.AsString());  // sees the new value
        if (f.AsString() == "recusado") throw DatasetError("recusado");
    };
    nome.OnChange = [&](Field& f) { log.push_back("OnChange " + f.AsString()); };

    // Hands out the log and empties it, so each expectation covers only the steps since the
    // previous call. A call with its result unused discards the events of a preparation step.
    auto take = [&] {
        auto out = log;
        log.clear();
        return out;
    };
    using L = std::vector<std::string>;
    EXPECT_EQ(take(), (L{"AfterOpen", "AfterScroll"}));

    q.Append();
    EXPECT_FALSE(q.Modified());
    // OnNewRecord runs between the two pairs: the new record already exists and can take defaults,
    // but AfterInsert has not yet been announced.
    EXPECT_EQ(take(), (L{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    q.FieldByName("ID").SetValue(4);
    EXPECT_THROW(nome.SetValue("recusado"), DatasetError);
    EXPECT_TRUE(nome.IsNull());
    nome.SetValue("Gir");
    EXPECT_EQ(take(), (L{"OnValidate recusado", "OnValidate Gir", "OnChange Gir"}));
    q.Post();
    EXPECT_EQ(take(), (L{"BeforePost", "AfterPost"}));

    q.Edit();
    nome.SetValue("Gir PO");
    q.Cancel();
    EXPECT_EQ(nome.AsString(), "Gir");
    EXPECT_EQ(take(),
              (L{"BeforeEdit", "AfterEdit", "OnValidate Gir PO", "OnChange Gir PO", "BeforeCancel", "AfterCancel"}));

    // A BeforePost that refuses keeps the record in insert state with its input.
    q.BeforePost = [&](Dataset&) {
        log.push_back("BeforePost");
        throw DatasetError("refused");
    };
    q.Append();
    take();
    q.FieldByName("ID").SetValue(5);
    EXPECT_THROW(q.Post(), DatasetError);
    EXPECT_EQ(q.State(), DatasetState::Insert);
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 5);
    q.Cancel();
    // The three original rows plus "Gir"; the cancelled insert left no row behind.
    EXPECT_EQ(q.RecordCount(), 4);
    EXPECT_EQ(take(), (L{"BeforePost", "BeforeCancel", "AfterCancel"}));

    q.First();
    take();
    q.Delete();
    EXPECT_EQ(take(), (L{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    // Moving off a modified record posts it.
    q.BeforePost = rec("BeforePost");
    q.Edit();
    nome.SetValue("Nelore 2");
    take();
    q.Next();
    EXPECT_EQ(q.State(), DatasetState::Browse);
    // The post finishes before BeforeScroll, so a refusal in BeforePost would come before the
    // record is left.
    EXPECT_EQ(take(), (L{"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}));
}

TEST_F(DatasetFixture, CalculatedFieldsFollowTheirRecord) {
    // Added before the first open; the query's four columns still come first, which gives this
    // field index 4.
    Field& total = q.AddCalculatedField("DOBRO", FieldType::BCD);
    int calls = 0;
    q.OnCalcFields = [&](Dataset& d) {
        ++calls;
        // The check keeps a row without VALOR at a Null result.
        if (!d.FieldByName("VALOR").IsNull()) d.FieldByName("DOBRO").SetValue(d.FieldByName("VALOR").AsMoney() * 2);
    };
    openOrdered();
    // One calculation per row while opening.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(total.AsMoney(), Money::fromCents(20100));
    EXPECT_EQ(q.valueAt(1, total.Index()), Value(Money::fromUnits(400)));
    EXPECT_EQ(total.Kind(), FieldKind::Calculated);
    EXPECT_EQ(total.Index(), 4);
    q.Edit();
    q.FieldByName("VALOR").SetValue(10);
    // Setting VALOR recalculates at once, without waiting for Post: 10 * 2 gives 20.
    EXPECT_EQ(total.AsMoney(), Money::fromUnits(20));
    EXPECT_THROW(total.SetValue(1), DatasetError);  // only OnCalcFields fills it
    q.Post();
    EXPECT_EQ(q.valueAt(0, total.Index()), Value(Money::fromUnits(20)));
    // Kept across a reopen, and CancelUpdates recalculates the restored row.
    q.CancelUpdates();
    EXPECT_EQ(total.AsMoney(), Money::fromCents(20100));
    q.Close();
    q.Open();
    // The same Field object, so references taken before the close remain usable.
    EXPECT_EQ(&q.FieldByName("DOBRO"), &total);
}

TEST_F(DatasetFixture, FieldPropertiesGuardTheirValues) {
    openOrdered();
    Field& nome = q.FieldByName("NOME");
    EXPECT_THROW(nome.SetValue("x"), DatasetError);  // browse state
    nome.SetReadOnly(true);
    nome.SetRequired(true);
    nome.SetDisplayLabel("Raça");
    q.Edit();
    // Editing is allowed now, so it is the read-only flag alone that refuses the value.
    EXPECT_THROW(nome.SetValue("x"), DatasetError);
    nome.SetReadOnly(false);
    nome.SetValue("");  // Oracle's rule: an empty text is Null
    EXPECT_TRUE(nome.IsNull());
    try {
        // Required is checked at Post, not at SetValue, so a field may be empty while editing. The
        // message uses the display label, not the column name.
        q.Post();
        ADD_FAILURE();
    } catch (const DatasetError& e) {
        EXPECT_STREQ(e.what(), "Campo 'Raça' deve ter um valor");
    }
    EXPECT_THROW(q.FieldByName("VALOR").SetValue("abc"), DbError);
    q.Cancel();
    // Properties set after one open stay with the field on the next.
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName("NOME").DisplayLabel(), "Raça");
    EXPECT_TRUE(q.FieldByName("NOME").Required());
    // A field whose column is gone is detached, not dangling.
    q.SQL().setText("SELECT ID FROM KORVA_PEC.LOTE");
    q.Open();
    EXPECT_EQ(q.FindField("NOME"), nullptr);
    // The reference still points to a live object; reading through it throws because no column
    // stands behind it.
    EXPECT_THROW(nome.Value(), DatasetError);
}

TEST_F(DatasetFixture, DisabledControlsHearOneResetAtTheEnd) {
    openOrdered();
    std::vector<DataEvent::Kind> heard;
    const int id = q.addListener([&](const DataEvent& e) { heard.push_back(e.kind); });
    // Calls nest: two disables need two enables, so the first EnableControls still reports
    // nothing.
    q.DisableControls();
    q.DisableControls();
    // Moves through the records only to produce scroll events, which have to be swallowed and not
    // queued.
    for (q.First(); !q.Eof(); q.Next()) {
    }
    q.EnableControls();
    EXPECT_TRUE(heard.empty());
    q.EnableControls();
    EXPECT_EQ(heard, (std::vector<DataEvent::Kind>{DataEvent::Kind::AboutToReset, DataEvent::Kind::Reset,
                                                   DataEvent::Kind::Scrolled}));
    q.removeListener(id);
    q.First();
    // Still the three events from before: after removal the listener does not hear this move.
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(DatasetFixture, ExecSqlRunsStatementsWithParameters) {
    q.SQL().setText("UPDATE KORVA_PEC.LOTE SET NOME = :NOME WHERE VALOR = :VALOR");
    q.ParamByName("NOME").SetValue("pesado");
    q.ParamByName("VALOR").SetValue(200);
    // Returns the number of rows affected. Two rows are fine here, as the one-row rule applies to
    // the update statements of a record and not to ExecSQL.
    EXPECT_EQ(q.ExecSQL(), 2);
    EXPECT_EQ(stored(), "1:Angus 2:pesado 3:pesado");
}

// A field's type comes from what the query declares, never from the values
// it happens to read: a whole total must not make the field an integer that
// then truncates the decimals written into it.
TEST_F(DatasetFixture, FieldTypeIsDeclaredNotGuessedFromTheFirstValue) {
    q.SQL().clear();
    // SOMA has no declared precision, while TOTAL is cast to NUMBER(15,2). Both read the whole
    // number 200, so only the declaration can tell their types apart.
    q.SQL().add("SELECT ID, NVL((SELECT SUM(L2.VALOR) FROM KORVA_PEC.LOTE L2 WHERE L2.ID = L.ID), 0) SOMA,");
    q.SQL().add(
        "       CAST(NVL((SELECT SUM(L2.VALOR) FROM KORVA_PEC.LOTE L2 WHERE L2.ID = L.ID), 0) AS NUMBER(15,2)) TOTAL");
    q.SQL().add("  FROM KORVA_PEC.LOTE L WHERE ID = 2");
    // Binds the calculated column TOTAL to VALOR: a statement may use whichever dataset field it
    // needs, whatever the target column is called.
    q.UpdateObject().ModifySQL().setText("UPDATE KORVA_PEC.LOTE SET VALOR = :TOTAL WHERE ID = :OLD_ID");
    q.Open();
    ASSERT_EQ(q.FieldByName("TOTAL").DataType(), FieldType::BCD);
    EXPECT_EQ(q.FieldByName("TOTAL").Precision(), 15);
    EXPECT_EQ(q.FieldByName("TOTAL").Scale(), 2);
    // 200 is whole; the untyped sum still takes no integer type.
    EXPECT_NE(q.FieldByName("SOMA").DataType(), FieldType::LargeInt);
    q.Edit();
    q.FieldByName("TOTAL").SetValue(Money::parse("1234,56").value());
    q.FieldByName("SOMA").SetValue(Money::parse("1234,56").value());
    EXPECT_EQ(q.FieldByName("SOMA").AsMoney(), Money::parse("1234,56").value());
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(q.FieldByName("TOTAL").AsMoney(), Money::parse("1234,56").value());
    // Reopening reads from the database, which proves that the decimals were stored and not just
    // kept in the cache.
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName("TOTAL").AsMoney(), Money::parse("1234,56").value());
}

// What a number field cannot hold is refused with one message naming the
// field, never stored altered and never as a raw conversion error.
TEST_F(DatasetFixture, NumberFieldsRefuseWhatTheirColumnCannotHold) {
    openOrdered();
    q.Edit();
    struct Caso {
        const char* campo;
        Value valor;
        // A fragment of the expected message, compared as part of the text, so the rest of the
        // wording is free to change.
        const char* motivo;  // empty: accepted
    } casos[] = {
        {"ID", Value("1,7"), "inteiro"},
        {"ID", Value(Money::parse("1,7").value()), "inteiro"},
        {"ID", Value(1.7), "inteiro"},
        {"ID", Value("12a"), "não é um número"},
        {"ID", Value(static_cast<long long>(99999999999LL)), "excede"},
        {"VALOR", Value("abc"), "não é um número"},
        {"VALOR", Value("10000000000"), "excede"},  // NUMBER(12,2): ten integer digits
        {"VALOR", Value("9999999999,99"), ""},
        {"VALOR", Value("-9999999999,99"), ""},
        {"ID", Value("17"), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " <- " + c.valor.debugString());
        if (*c.motivo) {
            try {
                // The refusal comes from SetValue itself. Nothing is posted in this test, so the
                // limits are checked before a statement could run.
                q.FieldByName(c.campo).SetValue(c.valor);
                ADD_FAILURE() << "accepted";
            } catch (const DatasetError& e) {
                EXPECT_NE(e.text().find(std::string("\"") + c.campo + "\""), std::string::npos) << e.text();
                EXPECT_NE(e.text().find(c.motivo), std::string::npos) << e.text();
            }
        } else {
            EXPECT_NO_THROW(q.FieldByName(c.campo).SetValue(c.valor));
        }
    }
    // The scale rounds as the column will: half away from zero.
    q.FieldByName("VALOR").SetValue(Money::parse("10,125").value());
    EXPECT_EQ(q.FieldByName("VALOR").AsMoney(), Money::parse("10,13").value());
}

// The stand-in keeps NUMBER(p,s) as Oracle does: the scale rounds, a value too
// large is refused naming the column, and a number beyond the fixed-point
// range is an overflow error, never another (negative) number.
TEST_F(DatasetFixture, NumbersBeyondTheFixedPointRangeAreAnErrorNotAWrappedValue) {
    db->execute("CREATE TABLE KORVA_PEC.GRANDE (ID NUMBER(10), VALOR NUMBER(20,2))");
    // Fits NUMBER(20,2), so the insert succeeds and the error appears only when the value is read
    // into the fixed-point type.
    db->execute("INSERT INTO KORVA_PEC.GRANDE VALUES (1, 999999999999999)");
    Cursor c = db->query("SELECT VALOR FROM KORVA_PEC.GRANDE");
    ASSERT_TRUE(c.next());
    try {
        const Value v = c.value(0);
        ADD_FAILURE() << "read as " << v.debugString();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ora::kOverflow);
    }
    EXPECT_THROW((void)Money::fromUnits(999999999999999), std::overflow_error);
    // The raw value carries four decimals in 64 bits: 922337203685477 * 10000 stays just below the
    // maximum of 9223372036854775807, whereas 999999999999999 * 10000 exceeds it.
    EXPECT_EQ(Money::fromUnits(922337203685477).raw(), 9223372036854770000);
}

}  // namespace
