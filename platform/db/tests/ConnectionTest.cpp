/*
 * Creates a table, inserts a row through named binds and reads it back through a cursor, checking
 * column names, value types and the end of the rows.
 */
#include <gtest/gtest.h>

#include "db/tests/DbFixture.h"

using namespace korva::db;
using korva::db::test::DbFixture;

TEST_F(DbFixture, PlainSqlWithNamedBinds) {
    db->execute(
        "CREATE TABLE KORVA_PEC.LOTE (ID NUMBER(10) PRIMARY KEY, PESO NUMBER(12,2), DATA DATE, NOME VARCHAR2(20))");
    // The bind names come in mixed case, "peso" for :PESO and "Data" for :DATA, and still have to
    // find their markers.
    db->execute("INSERT INTO KORVA_PEC.LOTE (ID, PESO, DATA, NOME) VALUES (:ID, :PESO, :DATA, :NOME)",
                {{"ID", 1}, {"peso", 10.5}, {"Data", DateTime::fromParts(2024, 1, 2)}, {"NOME", "Lote A"}});
    Cursor c = db->query("SELECT id, peso, data, nome FROM korva_pec.lote WHERE id = :id", {{"ID", 1}});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.columnName(0), "ID");
    EXPECT_EQ(c.value("ID"), Value(1));
    EXPECT_EQ(c.value("PESO").type(), ValueType::Money);
    EXPECT_EQ(c.value("PESO").moneyValue(), korva::Money::fromCents(1050));
    EXPECT_EQ(c.value("DATA").dateTimeValue(), DateTime::fromParts(2024, 1, 2));
    EXPECT_EQ(c.value("NOME").textValue(), "Lote A");
    EXPECT_FALSE(c.next());
}
