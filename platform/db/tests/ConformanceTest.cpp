// Oracle behaviour through the layer: each expected value is what Oracle's
// documentation gives for the construct (fixed NLS profile: dates
// "dd/mm/yyyy", decimal comma), not what our code happens to print.
#include <gtest/gtest.h>

#include "db/Routines.h"
#include "db/tests/DbFixture.h"

using namespace korva::db;
using korva::db::test::DbFixture;

namespace {

// The time parts default to midnight, so D(2024, 3, 15) is the full value expected of a date with
// no time of day, such as the result of TRUNC(SYSDATE).
DateTime D(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return DateTime::fromParts(y, m, d, h, mi, s); }

// One query and the single value it must give. The expected member is built from a plain int,
// double, string or DateTime, and an empty Value() stands for NULL. Params may be left out for
// queries with no binds.
struct Case {
    const char* sql;
    Value expected;
    Params params = {};
};

class Conformance : public DbFixture {
protected:
    // gtest runs this before each test. The base fixture has to go first because the statements
    // below already use db, and CREATE TABLE needs a schema in which ITEM does not exist yet.
    void SetUp() override {
        DbFixture::SetUp();
        // The column types matter to later tests: NUMBER(10) is expected back as Integer,
        // NUMBER(12,2) as Money, and QTD has neither precision nor scale. VARCHAR2(5) on COD is
        // what makes 'ABCDEFG' fail with 12899.
        db->execute(
            "CREATE TABLE KORVA_PEC.ITEM (ID NUMBER(10), COD VARCHAR2(5), PESO NUMBER(12,2), DATA DATE, "
            "DESCRICAO VARCHAR2(30), QTD NUMBER)");
        // Inserted in this order; ROWNUM follows it.
        db->execute(
            "INSERT INTO KORVA_PEC.ITEM VALUES (3, '01', 100.5, TO_DATE('10/03/2024','DD/MM/YYYY'), 'Boi', 10)");
        // COD '01' and '1' differ as text but are equal as numbers. COD = '1' therefore finds this
        // row alone, while COD = 1 finds both. The IDs go in as 3, 1, 2 so that table order and
        // sorted order can be told apart.
        db->execute("INSERT INTO KORVA_PEC.ITEM VALUES (1, '1', 200, TO_DATE('01/03/2024','DD/MM/YYYY'), 'Vaca', 20)");
        // The NULL row takes part in the null ordering tests and is skipped by aggregates:
        // SUM(QTD) over the three rows is 30.
        db->execute("INSERT INTO KORVA_PEC.ITEM VALUES (2, NULL, NULL, NULL, 'Novilha', NULL)");
        // Starting at 100 keeps sequence values clear of the IDs 1 to 3, so a test can tell a
        // generated ID from an inserted one.
        db->execute("CREATE SEQUENCE KORVA_PEC.SQ_ITEM START WITH 100");
    }

    // Runs each case on its own. The try block sits inside the loop, so a DbError marks one case
    // as failed and the rest still run; an exception of another type would leave the loop and end
    // the test. The trace adds the SQL text to each failure, without which a failure could not be
    // tied to its case.
    void expectAll(const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.sql);
            try {
                // Where a query returns several rows the first one counts, which is why multi-row
                // cases carry an ORDER BY that puts the wanted row on top.
                Value v = one(c.sql, c.params);
                EXPECT_EQ(v, c.expected) << "got " << v.debugString() << ", expected " << c.expected.debugString();
            } catch (const DbError& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
};

// The SYSDATE cases need the fixture's clock to stand at 15/03/2024 10:30. From that, SYSDATE -
// 0.5 is 14/03 22:30, and SYSDATE - TRUNC(SYSDATE) is 10.5 / 24 = 0.4375.
TEST_F(Conformance, ScalarConstructs) {
    // Some expected values hang on a detail. The mask '9999' has four digits plus a place for the
    // sign, so 12345 overflows into five '#', while 1234 gets a leading blank; FM removes that
    // blank. ROUND(1.005, 2) must be 1.01, although the nearest double lies just below 1.005 and
    // would round to 1.00. ADD_MONTHS moves a month's last day to the last day of the target
    // month, so 28/02/2023 plus one gives 31/03, and 30/01/2024 is cut to 29/02. SUBSTR and LENGTH
    // count characters, not bytes: 'ação' has length 4.
    const std::vector<Case> cases = {
        // NVL and '' as NULL
        {"SELECT NVL(NULL, 5) FROM DUAL", 5},
        {"SELECT NVL('', 'x') FROM DUAL", "x"},
        {"SELECT COUNT(*) FROM DUAL WHERE '' IS NULL", 1},
        {"SELECT NVL(:v, 'vazio') FROM DUAL", "vazio", {{"V", ""}}},
        // DECODE: NULL matches NULL
        {"SELECT DECODE(NULL, NULL, 'nulo', 'outro') FROM DUAL", "nulo"},
        {"SELECT DECODE(2, 1, 'um', 2, 'dois', 'outro') FROM DUAL", "dois"},
        {"SELECT DECODE(3, 1, 'um') FROM DUAL", Value()},
        {"SELECT DECODE(3, 1, 'um', 'outro') FROM DUAL", "outro"},
        // TO_DATE: masks, separators that differ from the data, default format
        {"SELECT TO_DATE('15/03/2024', 'DD-MM-YYYY') FROM DUAL", D(2024, 3, 15)},
        {"SELECT TO_DATE('15/03/2024') FROM DUAL", D(2024, 3, 15)},
        {"SELECT TO_DATE('2024-03-15 14:05:09', 'YYYY-MM-DD HH24:MI:SS') FROM DUAL", D(2024, 3, 15, 14, 5, 9)},
        {"SELECT TO_DATE(NULL, 'DD/MM/YYYY') FROM DUAL", Value()},
        // TO_CHAR of dates
        {"SELECT to_char(:data,'MM') FROM DUAL", "03", {{"DATA", D(2024, 3, 15, 10, 30)}}},
        {"SELECT to_char(:data,'YYYY') FROM DUAL", "2024", {{"DATA", D(2024, 3, 15, 10, 30)}}},
        {"SELECT TO_CHAR(:data, 'HH24:MI') FROM DUAL", "22:07", {{"DATA", D(2024, 3, 15, 22, 7)}}},
        {"SELECT TO_CHAR(:data, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL",
         "05/01/2024 08:09:10",
         {{"DATA", D(2024, 1, 5, 8, 9, 10)}}},
        {"SELECT TO_CHAR(DATA) FROM KORVA_PEC.ITEM WHERE ID = 3", "10/03/2024"},
        // TO_CHAR of numbers: format models, Oracle's blank for the sign
        {"SELECT TO_CHAR(1234.5, 'FM9990D000') FROM DUAL", "1234,500"},
        {"SELECT TO_CHAR(0.5, 'FM9990D000') FROM DUAL", "0,500"},
        {"SELECT TO_CHAR(1234567.891, 'FM999G999G999D90') FROM DUAL", "1.234.567,89"},
        {"SELECT TO_CHAR(12.3, 'FM999G999G999D90') FROM DUAL", "12,30"},
        {"SELECT TO_CHAR(5, '09') FROM DUAL", " 05"},
        {"SELECT TO_CHAR(-5, '09') FROM DUAL", "-05"},
        {"SELECT TO_CHAR(1.5, '0000.0') FROM DUAL", " 0001.5"},
        {"SELECT TO_CHAR(1234, '9999') FROM DUAL", " 1234"},
        {"SELECT TO_CHAR(12345, '9999') FROM DUAL", "#####"},
        {"SELECT TO_CHAR(0.5) FROM DUAL", ",5"},
        {"SELECT TO_CHAR(10) FROM DUAL", "10"},
        // TRUNC and ROUND on numbers: decimal, ties away from zero
        {"SELECT TRUNC(15.79, 1) FROM DUAL", 15.7},
        {"SELECT TRUNC(-15.79) FROM DUAL", -15},
        {"SELECT ROUND(2.5) FROM DUAL", 3},
        {"SELECT ROUND(-2.5) FROM DUAL", -3},
        {"SELECT ROUND(2.675, 2) FROM DUAL", 2.68},
        {"SELECT ROUND(1.005, 2) FROM DUAL", 1.01},
        {"SELECT ROUND(1250, -2) FROM DUAL", 1300},
        {"SELECT ROUND((100 + 200) / 15, 2) FROM DUAL", 20},
        {"SELECT ROUND(1000 / 15, 2) FROM DUAL", 66.67},
        // TRUNC and ROUND on dates
        {"SELECT TRUNC(SYSDATE) FROM DUAL", D(2024, 3, 15)},
        {"SELECT TRUNC(SYSDATE, 'MM') FROM DUAL", D(2024, 3, 1)},
        {"SELECT TRUNC(SYSDATE, 'YYYY') FROM DUAL", D(2024, 1, 1)},
        {"SELECT ROUND(TO_DATE('15/03/2024 12:00', 'DD/MM/YYYY HH24:MI')) FROM DUAL", D(2024, 3, 16)},
        {"SELECT ROUND(TO_DATE('15/03/2024 11:59', 'DD/MM/YYYY HH24:MI')) FROM DUAL", D(2024, 3, 15)},
        {"SELECT ROUND(TO_DATE('16/03/2024', 'DD/MM/YYYY'), 'MM') FROM DUAL", D(2024, 4, 1)},
        // ADD_MONTHS with the month-end rule
        {"SELECT ADD_MONTHS(TO_DATE('31/01/2024','DD/MM/YYYY'), 1) FROM DUAL", D(2024, 2, 29)},
        {"SELECT ADD_MONTHS(TO_DATE('29/02/2024','DD/MM/YYYY'), 12) FROM DUAL", D(2025, 2, 28)},
        {"SELECT ADD_MONTHS(TO_DATE('28/02/2023','DD/MM/YYYY'), 1) FROM DUAL", D(2023, 3, 31)},
        {"SELECT ADD_MONTHS(TO_DATE('30/01/2024','DD/MM/YYYY'), 1) FROM DUAL", D(2024, 2, 29)},
        {"SELECT ADD_MONTHS(TO_DATE('15/03/2024','DD/MM/YYYY'), -3) FROM DUAL", D(2023, 12, 15)},
        {"SELECT TO_CHAR(ADD_MONTHS(:data, :parcela), 'DD/MM/YYYY') FROM DUAL",
         "31/05/2024",
         {{"DATA", D(2024, 1, 31)}, {"PARCELA", 4}}},
        // Date arithmetic
        {"SELECT SYSDATE + 1 FROM DUAL", D(2024, 3, 16, 10, 30)},
        {"SELECT SYSDATE - 0.5 FROM DUAL", D(2024, 3, 14, 22, 30)},
        {"SELECT TO_DATE('10/03/2024','DD/MM/YYYY') - TO_DATE('01/03/2024','DD/MM/YYYY') FROM DUAL", 9},
        {"SELECT SYSDATE - TRUNC(SYSDATE) FROM DUAL", 0.4375},
        {"SELECT COUNT(*) FROM KORVA_PEC.ITEM WHERE DATA >= TO_DATE('05/03/2024', 'DD-MM-YYYY')", 1},
        // RPAD, SUBSTR, UPPER/LOWER on accented letters
        {"SELECT RPAD('ab', 5, '*') FROM DUAL", "ab***"},
        {"SELECT RPAD('abcdef', 3) FROM DUAL", "abc"},
        {"SELECT RPAD(' ', 2) FROM DUAL", "  "},
        {"SELECT LPAD('7', 3, '0') FROM DUAL", "007"},
        {"SELECT SUBSTR('abcdef', 2, 3) FROM DUAL", "bcd"},
        {"SELECT SUBSTR('abc', 5) FROM DUAL", Value()},
        {"SELECT SUBSTR('abcdef', -2) FROM DUAL", "ef"},
        {"SELECT SUBSTR('abc', 0, 1) FROM DUAL", "a"},
        {"SELECT SUBSTR('Espécie', 4, 2) FROM DUAL", "éc"},
        {"SELECT UPPER('ação é') FROM DUAL", "AÇÃO É"},
        {"SELECT LOWER('ÉPOCA') FROM DUAL", "época"},
        {"SELECT LENGTH('ação') FROM DUAL", 4},
        {"SELECT LENGTH('') FROM DUAL", Value()},
        // || treats NULL as empty; all-NULL gives NULL
        {"SELECT 'a' || NULL || 'b' FROM DUAL", "ab"},
        {"SELECT NULL || NULL FROM DUAL", Value()},
        {"SELECT 'x' || 1.5 FROM DUAL", "x1,5"},
        {"SELECT 'Lote ' || ID || ' de ' || DATA FROM KORVA_PEC.ITEM WHERE ID = 3", "Lote 3 de 10/03/2024"},
        {"SELECT '%' || UPPER(:n) || '%' FROM DUAL", "%WEB%", {{"n", "web"}}},
        // Exact division
        {"SELECT 7 / 2 FROM DUAL", 3.5},
        {"SELECT 10 / 4 * 2 FROM DUAL", 5},
        {"SELECT 1 - 6 / 3 FROM DUAL", -1},
        // number vs numeric text: numbers; text codes stay text
        {"SELECT COUNT(*) FROM KORVA_PEC.ITEM WHERE ID = :v", 1, {{"V", "3"}}},
        {"SELECT COUNT(*) FROM KORVA_PEC.ITEM WHERE COD = :v", 1, {{"V", "01"}}},
        {"SELECT ID FROM KORVA_PEC.ITEM WHERE COD = '1'", 1},
        // SYSDATE, USER, UID
        {"SELECT SYSDATE FROM DUAL", D(2024, 3, 15, 10, 30)},
        {"select user \"USER\" from dual", "KORVA"},
        // LIKE is case-sensitive
        {"SELECT COUNT(*) FROM KORVA_PEC.ITEM WHERE DESCRICAO LIKE 'b%'", 0},
        {"SELECT COUNT(*) FROM KORVA_PEC.ITEM WHERE DESCRICAO LIKE 'B%'", 1},
        // CAST
        {"SELECT CAST('abc' AS VARCHAR2(5)) FROM DUAL", "abc"},
        {"SELECT CAST('12,5' AS NUMBER) FROM DUAL", 12.5},
        // korva.dual, NVL2, GREATEST, MOD
        {"SELECT DUMMY FROM korva.dual", "X"},
        {"SELECT NVL2(NULL, 'a', 'b') FROM DUAL", "b"},
        {"SELECT GREATEST(3, 7, 5) FROM DUAL", 7},
        {"SELECT GREATEST(3, NULL) FROM DUAL", Value()},
        {"SELECT MOD(-7, 3) FROM DUAL", -1},
        {"SELECT MOD(7, 0) FROM DUAL", 7},
        // Scripts from the module's windows
        {"SELECT NVL(korva.pkg_test.get_one,0) NO_INSERT from DUAL", 1},
        {"SELECT korva.pkg_test.soma(:a, :b) S FROM DUAL", 5, {{"A", 2}, {"B", 3}}},
        {"SELECT korva.dobro(21) FROM DUAL", 42},
    };
    // The cases above are only text until they run, so the functions need to be registered before
    // expectAll, not before the list. This name is registered in capitals and called in small
    // letters, which works only if the lookup ignores case.
    Routines::registerFunction(
        "KORVA.PKG_TEST.GET_ONE", [](CallContext&, auto) { return Value(1); }, 0, 0);
    // The lambda reads a[0] and a[1] without looking at the size of the span, so it relies on
    // being called with two arguments, as the closing 2, 2 declares.
    Routines::registerFunction(
        "korva.pkg_test.soma",
        [](CallContext&, std::span<const Value> a) { return Value(a[0].toInt() + a[1].toInt()); }, 2, 2);
    // A function with no package: the name has two parts where the others have three. With 21 it
    // returns 42.
    Routines::registerFunction(
        "KORVA.DOBRO", [](CallContext&, std::span<const Value> a) { return Value(a[0].toInt() * 2); }, 1, 1);
    expectAll(cases);
}

// The codes are the numbers of Oracle's ORA errors without the prefix, for example 1476 for
// ORA-01476, division by zero. Callers can then branch on the code without reading the message.
TEST_F(Conformance, Errors) {
    // Code 900 is expected for constructs the layer refuses, such as the (+) join and CONNECT BY.
    // The last case needs decimal arithmetic: 0.1 + 0.2 - 0.3 has to be exactly zero to raise
    // 1476, whereas doubles leave a tiny remainder and the division would succeed. In the CASE
    // query the comparison of PESO with 'x' must fail even though no row could ever satisfy it.
    const std::vector<std::pair<const char*, int>> cases = {
        {"SELECT 1 / 0 FROM DUAL", 1476},
        {"SELECT 10 / (ID - 3) FROM KORVA_PEC.ITEM WHERE ID = 3", 1476},
        {"SELECT TO_NUMBER('abc') FROM DUAL", 1722},
        {"SELECT TO_DATE('31/02/2024', 'DD/MM/YYYY') FROM DUAL", 1847},
        {"SELECT CAST('abcdef' AS VARCHAR2(3)) FROM DUAL", 12899},
        {"SELECT * FROM KORVA_PEC.NAO_EXISTE", 942},
        {"SELECT NADA(1) FROM DUAL", 904},
        {"SELECT \"NADA\" FROM DUAL", 904},
        {"SELECT ID FROM KORVA_PEC.ITEM ORDER BY \"NADA\"", 904},
        {"SELECT KORVA.PKG_NADA.FUNCAO(1) FROM DUAL", 6550},
        {"SELECT a.x FROM t a, u b WHERE a.id = b.id(+)", 900},
        {"SELECT LEVEL FROM DUAL CONNECT BY LEVEL < 3", 900},
        {"SELECT 'a' || 1 + 2 FROM DUAL", 900},
        {"SELECT KORVA_PEC.SQ_NADA.NEXTVAL FROM DUAL", 2289},
        {"INSERT INTO KORVA_PEC.ITEM (ID, COD) VALUES (9, 'ABCDEFG')", 12899},
        // A number compared with text that is not a number
        {"SELECT 1 FROM DUAL WHERE 1 = 'abc'", 1722},
        {"SELECT COUNT(*) FROM KORVA_PEC.ITEM WHERE ID = 'tres'", 1722},
        {"SELECT COUNT(*) FROM KORVA_PEC.ITEM WHERE DESCRICAO = 1", 1722},
        {"SELECT CASE WHEN PESO > 'x' THEN 1 END FROM KORVA_PEC.ITEM", 1722},
        {"SELECT 'abc' + 1 FROM DUAL", 1722},
        {"SELECT SUM(DESCRICAO) FROM KORVA_PEC.ITEM", 1722},
        {"SELECT 5 / (0.1 + 0.2 - 0.3) FROM DUAL", 1476},
    };
    // As in expectAll, the try block is inside the loop, so one wrong code does not hide the cases
    // after it.
    for (const auto& [sql, code] : cases) {
        SCOPED_TRACE(sql);
        try {
            // rfind with position 0 is a prefix test, and it is case-sensitive. A new case that
            // starts with UPDATE, DELETE or a lower-case insert would go to queryValue, so extend
            // this condition when adding one.
            if (std::string(sql).rfind("INSERT", 0) == 0)
                db->execute(sql);
            else
                db->queryValue(sql);
            // Reached only when the statement raised nothing. It records the failure and the loop
            // goes on.
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            // An exact match on the code, so a statement that fails for a different reason than
            // the intended one is caught as well.
            EXPECT_EQ(e.code(), code) << e.what();
        }
    }
}

// NUMBER is decimal: what exact decimal arithmetic gives for amounts,
// percentages, weights and rates.
TEST_F(Conformance, DecimalArithmetic) {
    // PERC and VALOR have two decimals, while TAXA has no declared scale and must hold whatever a
    // computation yields. The totals below come from these six rows and change with them.
    db->execute("CREATE TABLE KORVA_PEC.PARCELA (ID NUMBER(10), PERC NUMBER(5,2), VALOR NUMBER(15,2), TAXA NUMBER)");
    // Rows 1 to 5 hold 1234.10 and row 6 holds 0.05, so SUM(VALOR) is 5 * 1234.10 + 0.05 =
    // 6170.55. SUM(PERC) is 6 * 16.67 = 100.02, two hundredths over a hundred.
    for (int i = 1; i <= 6; ++i)
        db->execute("INSERT INTO KORVA_PEC.PARCELA VALUES (:i, 16.67, :v, 0.1)",
                    {{"I", i}, {"V", i == 6 ? 0.05 : 1234.1}});
    // Many inputs are picked because doubles get them wrong: 4.35 * 100 falls just under 435, so
    // FLOOR would give 434, and 9007199254740993 is 2^53 + 1, which no double can hold. For ID < 3
    // the product sum is 2 * 1234.10 * 16.67 / 100 = 411.44894. SUM(VALOR) * 0.3 is 1851.165, a
    // tie that TO_CHAR rounds away from zero to 1.851,17. The window cases sort by ID descending,
    // so the first row carries the largest frame: three rows give 50.01, and the frame of two rows
    // gives 33.34.
    const std::vector<Case> cases = {
        {"SELECT CASE WHEN 0.1 + 0.2 = 0.3 THEN 1 ELSE 0 END FROM DUAL", 1},
        {"SELECT 0.1 + 0.2 FROM DUAL", 0.3},
        {"SELECT 0.1 + 0.2 - 0.3 FROM DUAL", 0},
        {"SELECT 100.02 - 100 FROM DUAL", 0.02},
        {"SELECT FLOOR(4.35 * 100) FROM DUAL", 435},
        {"SELECT TRUNC(4.35 * 100) FROM DUAL", 435},
        {"SELECT CEIL(0.7 * 10) FROM DUAL", 7},
        {"SELECT 1.1 * 3 FROM DUAL", 3.3},
        {"SELECT MOD(0.3, 0.1) FROM DUAL", 0},
        {"SELECT 1 + 2 * 3 - 8 / 4 FROM DUAL", 5},
        {"SELECT (1 + 2) * 3 FROM DUAL", 9},
        {"SELECT 9007199254740993 + 0 FROM DUAL", 9007199254740993LL},
        {"SELECT 3 * -2 FROM DUAL", -6},
        // six instalments of 16.67 %
        {"SELECT SUM(PERC) FROM KORVA_PEC.PARCELA", 100.02},
        {"SELECT CASE WHEN SUM(PERC) = 100.02 THEN 'ok' END FROM KORVA_PEC.PARCELA", "ok"},
        {"SELECT COUNT(*) FROM KORVA_PEC.PARCELA HAVING SUM(PERC) - 100 = 0.02", 6},
        {"SELECT SUM(PERC) - 100 FROM KORVA_PEC.PARCELA", 0.02},
        {"SELECT AVG(PERC) FROM KORVA_PEC.PARCELA", 16.67},
        {"SELECT SUM(TAXA) FROM KORVA_PEC.PARCELA", 0.6},
        {"SELECT SUM(TAXA) OVER () FROM KORVA_PEC.PARCELA WHERE ID = 1", 0.1},
        {"SELECT SUM(PERC) OVER (ORDER BY ID) FROM KORVA_PEC.PARCELA WHERE ID <= 3 ORDER BY ID DESC", 50.01},
        {"SELECT SUM(PERC) OVER (ORDER BY ID ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM KORVA_PEC.PARCELA "
         "ORDER BY ID DESC",
         33.34},
        {"SELECT SUM(VALOR) FROM KORVA_PEC.PARCELA", 6170.55},
        {"SELECT SUM(ID) FROM KORVA_PEC.PARCELA", 21},
        {"SELECT AVG(ID) FROM KORVA_PEC.PARCELA", 3.5},
        {"SELECT SUM(DISTINCT PERC) FROM KORVA_PEC.PARCELA", 16.67},
        {"SELECT SUM(PERC) FROM KORVA_PEC.PARCELA WHERE ID > 6", Value()},
        {"SELECT SUM(VALOR * PERC / 100) FROM KORVA_PEC.PARCELA WHERE ID < 3", 411.44894},
        {"SELECT ROUND(SUM(VALOR * PERC / 100), 2) FROM KORVA_PEC.PARCELA WHERE ID < 3", 411.45},
        {"SELECT TO_CHAR(SUM(VALOR) * 0.3, 'FM999G990D00') FROM KORVA_PEC.PARCELA", "1.851,17"},
        {"SELECT TO_CHAR(0.1 + 0.2) FROM DUAL", ",3"},
        {"SELECT TO_CHAR(1.15 * 3, 'FM990D00') FROM DUAL", "3,45"},
        // arrobas: a carcass weight over 15, truncated to two decimals
        {"SELECT TRUNC(:peso / 15, 2) FROM DUAL", 17.5, {{"PESO", 262.5}}},
        {"SELECT FLOOR(:valor * 100) FROM DUAL", 1999, {{"VALOR", 19.99}}},
        // number against numeric text compares as numbers
        {"SELECT COUNT(*) FROM KORVA_PEC.ITEM WHERE COD = 1", 2},
        {"SELECT COUNT(*) FROM DUAL WHERE 1 = '1,0'", 1},
        {"SELECT COUNT(*) FROM KORVA_PEC.ITEM WHERE PESO >= '100,5'", 2},
    };
    // This list also reads ITEM, which SetUp filled. COD = 1 matches both '01' and '1', and PESO
    // >= '100,5' matches 100.5 and 200 but not the NULL.
    expectAll(cases);
    // A computed amount stored and read back keeps its decimals.
    db->execute("UPDATE KORVA_PEC.PARCELA SET TAXA = TAXA * 3 WHERE ID = 1");
    // In doubles 0.1 * 3 is 0.30000000000000004. The stored value has to equal 0.3, so both the
    // multiplication and the trip through the column must stay decimal.
    EXPECT_EQ(one("SELECT TAXA FROM KORVA_PEC.PARCELA WHERE ID = 1"), Value(0.3));
}

// Every NEXTVAL of one row reads one value; each row advances the sequence once.
TEST_F(Conformance, NextvalOncePerRow) {
    // The second column wraps NEXTVAL in an expression, because sharing one value per row must
    // also hold when the call is not a column by itself.
    Cursor c = db->query("SELECT KORVA_PEC.SQ_ITEM.NEXTVAL A, KORVA_PEC.SQ_ITEM.NEXTVAL + 0 B FROM DUAL");
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0), Value(100));
    EXPECT_EQ(c.value(1), Value(100));
    c.close();
    // CURRVAL repeats the last value and does not advance the sequence. The INSERT below therefore
    // draws 101.
    EXPECT_EQ(one("SELECT KORVA_PEC.SQ_ITEM.CURRVAL FROM DUAL"), Value(100));
    db->execute("CREATE TABLE KORVA_PEC.PAR (A NUMBER(10), B NUMBER(10), C NUMBER(10))");
    db->execute("INSERT INTO KORVA_PEC.PAR (A, B) VALUES (KORVA_PEC.SQ_ITEM.NEXTVAL, KORVA_PEC.SQ_ITEM.NEXTVAL)");
    // Packs both columns into one number: 101 * 1000 + 101 = 101101. Had the second NEXTVAL
    // advanced the sequence, the result would be 101102.
    EXPECT_EQ(one("SELECT A * 1000 + B FROM KORVA_PEC.PAR"), Value(101101));
    // INSERT ... SELECT: one value per row, both columns alike.
    db->execute("DELETE KORVA_PEC.PAR");
    db->execute(
        "INSERT INTO KORVA_PEC.PAR (A, B, C) SELECT KORVA_PEC.SQ_ITEM.NEXTVAL, KORVA_PEC.SQ_ITEM.NEXTVAL, ID "
        "FROM KORVA_PEC.ITEM");
    std::vector<std::int64_t> got;
    // Sorted by A, so the check does not depend on the order in which the rows were stored. The
    // loop has no increment part because next() in the condition does the moving.
    for (Cursor r = db->query("SELECT A, B FROM KORVA_PEC.PAR ORDER BY A"); r.next();) {
        EXPECT_EQ(r.value(0), r.value(1));
        got.push_back(r.value(0).toInt());
    }
    // ITEM has three rows and the sequence stood at 101, so three steps give 102 to 104. Two steps
    // per row would leave gaps here.
    EXPECT_EQ(got, (std::vector<std::int64_t>{102, 103, 104}));
    // The next statement starts a new row even where the last one stopped.
    EXPECT_EQ(one("SELECT KORVA_PEC.SQ_ITEM.NEXTVAL FROM DUAL"), Value(105));
    // The same text as the statement before it must still draw a new value. A result remembered
    // for equal SQL would return 105 again.
    EXPECT_EQ(one("SELECT KORVA_PEC.SQ_ITEM.NEXTVAL FROM DUAL"), Value(106));
}

// ROWNUM is given before aggregates, DISTINCT, GROUP BY and ORDER BY.
TEST_F(Conformance, RownumBeforeAggregatesDistinctAndOrder) {
    // A second 'Boi' gives DISTINCT and GROUP BY something to merge: four rows, three
    // descriptions. Its QTD of 5 shows whether a sum took in a row beyond the limit.
    db->execute("INSERT INTO KORVA_PEC.ITEM (ID, DESCRICAO, QTD) VALUES (4, 'Boi', 5)");
    // Traced over the table order 3, 1, 2, 4: ROWNUM <= 2 keeps rows 3 and 1, whose QTD is 10 + 20
    // = 30. With ID > 1 the numbers go only to rows that pass the other condition, so ROWNUM < 3
    // keeps 3 and 2. The grouped 'Boi' sum is 10, not 15, because row 4 is cut off before the
    // group is formed.
    const std::vector<Case> cases = {
        {"SELECT COUNT(*) FROM (SELECT ID FROM KORVA_PEC.ITEM) WHERE ROWNUM <= 1", 1},
        {"SELECT COUNT(*) FROM KORVA_PEC.ITEM WHERE ROWNUM <= 2", 2},
        {"SELECT COUNT(*) FROM KORVA_PEC.ITEM I WHERE I.ID > 1 AND ROWNUM < 3", 2},
        {"SELECT NVL(SUM(QTD), 0) FROM KORVA_PEC.ITEM WHERE ROWNUM <= 2", 30},
        {"SELECT SUM(KORVA_PEC.ITEM.QTD) FROM KORVA_PEC.ITEM WHERE ROWNUM = 1", 10},
        {"SELECT COUNT(DISTINCT DESCRICAO) FROM KORVA_PEC.ITEM WHERE ROWNUM <= 4", 3},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT DESCRICAO FROM KORVA_PEC.ITEM WHERE ROWNUM <= 2)", 2},
        // Numbered in table order (3, 1, 2, 4), then sorted: the first row is 1, not 4.
        {"SELECT ID FROM KORVA_PEC.ITEM WHERE ROWNUM <= 2 ORDER BY ID DESC", 3},
        {"SELECT SUM(QTD) FROM KORVA_PEC.ITEM WHERE DESCRICAO = 'Boi' AND ROWNUM <= 1 GROUP BY DESCRICAO", 10},
        {"SELECT COUNT(*) FROM DUAL WHERE ROWNUM = 1", 1},
        {"SELECT COUNT(*) FROM KORVA_PEC.ITEM WHERE ROWNUM <= :n", 3, {{"N", 3}}},
        {"SELECT ID FROM (SELECT ID FROM KORVA_PEC.ITEM WHERE ROWNUM <= 2) ORDER BY ID DESC", 3},
    };
    // These cases depend on the row inserted at the top of the test, so they cannot be moved into
    // a list that runs over the three rows of SetUp.
    expectAll(cases);
    // Correlated: the limit applies per outer row.
    EXPECT_EQ(one("SELECT SUM((SELECT COUNT(*) FROM KORVA_PEC.ITEM I WHERE I.ID >= O.ID AND ROWNUM <= 2)) "
                  "FROM KORVA_PEC.ITEM O"),
              Value(2 + 2 + 2 + 1));
    // An aggregate with ROWNUM over two tables is expected to be refused and not answered with a
    // number. Just the exception type is checked here, not its code.
    EXPECT_THROW(one("SELECT COUNT(*) FROM KORVA_PEC.ITEM A, DUAL B WHERE ROWNUM <= 1"), DbError);
}

// The Errors test checks the code for this same query. Here the message must also contain the text
// (+), so that whoever reads it can find the construct in a long statement.
TEST_F(Conformance, UnsupportedConstructNamesIt) {
    try {
        // No row is fetched, so the error has to come from query() itself and not from the first
        // next().
        db->query("SELECT a.x FROM t a, u b WHERE a.id = b.id(+)");
        // FAIL returns from the test at once, so the catch block below is the only way to pass.
        FAIL();
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("(+)"), std::string::npos) << e.what();
    }
}

// Covers ROWNUM as a selected column and inside subqueries; the test with aggregates covers it as
// a limit.
TEST_F(Conformance, RownumIsTakenBeforeOrderBy) {
    Cursor c = db->query("SELECT ROWNUM R, ID FROM KORVA_PEC.ITEM ORDER BY ID");
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    while (c.next()) rows.emplace_back(c.value("R").toInt(), c.value("ID").toInt());
    // Rows numbered in the order the table returns them (3, 1, 2), then sorted.
    EXPECT_EQ(rows, (std::vector<std::pair<std::int64_t, std::int64_t>>{{2, 1}, {3, 2}, {1, 3}}));

    // Row 3 was inserted first, so it gets number 1 although its ID is the highest.
    EXPECT_EQ(one("SELECT ID FROM KORVA_PEC.ITEM WHERE ROWNUM = 1"), Value(3));
    EXPECT_EQ(one("SELECT COUNT(*) FROM (SELECT ID FROM KORVA_PEC.ITEM WHERE ROWNUM <= 2)"), Value(2));
    // Among the rows with ID > 1, row 3 comes first in table order and takes the only number
    // allowed, so MAX sees just that one.
    EXPECT_EQ(one("SELECT MAX(ID) FROM (SELECT ID FROM KORVA_PEC.ITEM WHERE ID > 1 AND ROWNUM < 2)"), Value(3));
    // The outer select numbers the ordered rows; MAX(ROWNUM) OVER () counts them.
    c = db->query(
        "SELECT ROWNUM NUMERO, MAX(ROWNUM) OVER () MAIOR, X.ID FROM (SELECT ID FROM KORVA_PEC.ITEM ORDER BY ID DESC) "
        "X");
    // Each row is packed as NUMERO * 100 + MAIOR * 10 + ID, which works because all three are
    // single digits.
    std::vector<std::int64_t> got;
    while (c.next()) got.push_back(c.value(0).toInt() * 100 + c.value(1).toInt() * 10 + c.value(2).toInt());
    // The inner select yields 3, 2, 1. The first row has number 1, a maximum of 3 and ID 3, hence
    // 133; the last has number 3 and ID 1, hence 331.
    EXPECT_EQ(got, (std::vector<std::int64_t>{133, 232, 331}));
}

// The fourth row is added halfway through, so the order of the statements counts: the window
// checks expect the three rows of SetUp.
TEST_F(Conformance, WindowsAggregatesAndNullOrdering) {
    // The window sees the rows left by WHERE.
    EXPECT_EQ(one("SELECT SUM(QTD) OVER () FROM KORVA_PEC.ITEM WHERE ID = 1"), Value(20));
    // The same window over two rows gives 10 + 20, which shows that the 20 above came from the
    // filter and not from the window being cut to its own row.
    EXPECT_EQ(one("SELECT SUM(QTD) OVER () FROM KORVA_PEC.ITEM WHERE ID = 1 OR ID = 3"), Value(30));
    // The two rows sum to 30, which is over 25, and the count is 2, so only the row with ROWNUM 2
    // yields 'ultimo' and the other yields NULL. NULLS LAST moves the text to the first row, the
    // one that is read.
    EXPECT_EQ(one("SELECT CASE WHEN (SUM(QTD) OVER() > 25) AND (ROWNUM = COUNT(1) OVER()) THEN 'ultimo' END X "
                  "FROM KORVA_PEC.ITEM WHERE ID IN (3, 1) ORDER BY 1 NULLS LAST"),
              Value("ultimo"));
    // Gives DISTINCT a second 'Boi' to drop; without DISTINCT the text would hold the word twice.
    // PESO stays NULL in this row, so the queries below leave it out with ID < 4 and expect one
    // NULL each.
    db->execute("INSERT INTO KORVA_PEC.ITEM (ID, DESCRICAO) VALUES (4, 'Boi')");
    EXPECT_EQ(
        one("SELECT CAST(WM_CONCAT(DISTINCT DESCRICAO) AS VARCHAR2(100)) FROM KORVA_PEC.ITEM WHERE DESCRICAO = 'Boi'"),
        Value("Boi"));
    std::vector<Value> asc, desc;
    // Oracle treats NULL as larger than any value when it sorts, so with no NULLS clause it comes
    // last going up and first going down.
    for (Cursor c = db->query("SELECT PESO FROM KORVA_PEC.ITEM WHERE ID < 4 ORDER BY PESO"); c.next();)
        asc.push_back(c.value(0));
    for (Cursor c = db->query("SELECT PESO FROM KORVA_PEC.ITEM WHERE ID < 4 ORDER BY PESO DESC"); c.next();)
        desc.push_back(c.value(0));
    EXPECT_EQ(asc, (std::vector<Value>{korva::Money::fromDouble(100.5), korva::Money::fromUnits(200), Value()}));
    EXPECT_EQ(desc, (std::vector<Value>{Value(), korva::Money::fromUnits(200), korva::Money::fromDouble(100.5)}));
}

// Callers reach columns by name, so both the derived names and the value types are part of what
// the layer promises.
TEST_F(Conformance, ResultNamesAndTypes) {
    // The statement is written in small letters, with a comment in it, on purpose. Unquoted names
    // must come back in capitals, quoted ones exactly as typed, and an expression without an alias
    // takes its own text in capitals without blanks: NVL(qtd, 0) becomes NVL(QTD,0).
    Cursor c = db->query(
        "SELECT /*PRG# 3362*/ id, peso \"Peso@\", descricao \"Espécie\", data, NVL(qtd, 0), trunc(data) dia, "
        "ROUND((PESO + 1) / 15, 2) arrobas, SYSDATE \"Data\" FROM korva_pec.item i WHERE id = 3");
    ASSERT_TRUE(c.next());
    std::vector<std::string> names;
    for (int i = 0; i < c.columnCount(); ++i) names.push_back(c.columnName(i));
    EXPECT_EQ(names,
              (std::vector<std::string>{"ID", "Peso@", "Espécie", "DATA", "NVL(QTD,0)", "DIA", "ARROBAS", "Data"}));
    // The scale of the declared column decides the type: NUMBER(10) gives Integer and NUMBER(12,2)
    // gives Money.
    EXPECT_EQ(c.value("ID").type(), ValueType::Integer);
    EXPECT_EQ(c.value("Peso@").type(), ValueType::Money);
    EXPECT_EQ(c.value("DATA").type(), ValueType::DateTime);
    EXPECT_EQ(c.value("DIA").type(), ValueType::DateTime);
    // The columns DATA and Data differ only in letter case and both hold a DateTime, so the type
    // checks pass whichever of the two a lookup by name returns.
    EXPECT_EQ(c.value("Data").type(), ValueType::DateTime);
    EXPECT_EQ(c.value("NVL(QTD,0)"), Value(10));
    // columnType counts from 0, so 3 is the plain DATA column. Its declared type is the one from
    // CREATE TABLE.
    EXPECT_EQ(c.columnType(3).declared, "DATE");
    // (100.5 + 1) / 15 is 6.7666..., rounded to 6.77.
    EXPECT_EQ(c.value("ARROBAS"), Value(6.77));
    // Types survive the register's wrapping "SELECT * FROM (...) X".
    c = db->query(
        "SELECT * FROM ( SELECT TRUNC(DATA) DIA, PESO FROM KORVA_PEC.ITEM WHERE ID = 3 ) X /* Clausula WHERE */");
    ASSERT_TRUE(c.next());
    // The stored date has no time of day, so TRUNC leaves 10/03/2024 as it was. What matters is
    // that it is still a date after passing through the subquery.
    EXPECT_EQ(c.value("DIA"), Value(D(2024, 3, 10)));
    EXPECT_EQ(c.value("PESO").type(), ValueType::Money);
}

// The statements build on each other: row 2 is deleted first, and the sequence values further down
// assume that nothing has drawn from SQ_ITEM before.
TEST_F(Conformance, DmlShapes) {
    // execute returns the number of rows touched. DUAL has one row, and setting a column to itself
    // still counts.
    EXPECT_EQ(db->execute("UPDATE DUAL SET DUMMY = DUMMY"), 1);
    // Oracle allows DELETE without FROM, so the layer has to accept it too.
    EXPECT_EQ(db->execute("DELETE KORVA_PEC.ITEM WHERE ID = :id", {{"ID", 2}}), 1);
    // Mixes a column qualified by the alias with a bare one in the same SET. Both binds are text
    // and must be converted to the type of their column.
    EXPECT_EQ(db->execute("UPDATE KORVA_PEC.ITEM I SET I.PESO = :p, DATA = :d WHERE I.ID = 3",
                          {{"P", "1,239"}, {"D", "20/03/2024"}}),
              1);
    Cursor c = db->query("SELECT PESO, DATA FROM KORVA_PEC.ITEM WHERE ID = 3");
    ASSERT_TRUE(c.next());
    // NUMBER(12,2) keeps two decimals (rounded); the text date is read with the session's format.
    EXPECT_EQ(c.value(0), Value(korva::Money::fromCents(124)));
    EXPECT_EQ(c.value(1), Value(D(2024, 3, 20)));
    EXPECT_EQ(
        db->execute("INSERT INTO KORVA_PEC.ITEM (ID, DESCRICAO) VALUES (KORVA_PEC.SQ_ITEM.NEXTVAL, :d)", {{"D", "x"}}),
        1);
    // Rows 1 and 3 are left, so the maximum is the ID just drawn, the first value of the sequence.
    EXPECT_EQ(one("SELECT MAX(ID) FROM KORVA_PEC.ITEM"), Value(100));
    EXPECT_EQ(one("SELECT KORVA_PEC.SQ_ITEM.NEXTVAL SEQUENCIAL FROM DUAL"), Value(101));
    // UID and ALL_USERS have to agree on the number of the session's user, the same KORVA that
    // USER returns.
    EXPECT_EQ(one("SELECT USERNAME FROM ALL_USERS WHERE USER_ID = UID"), Value("KORVA"));
}

}  // namespace

// A product or quotient is a number of its own, not its first operand's type:
// ID is NUMBER(10), yet ID * 1.25 and ID / 4 keep their decimals.
TEST_F(Conformance, ArithmeticOverAnIntegerColumnKeepsItsDecimals) {
    // With ID = 3 and PESO = 100.5: A is 3.75, B is 0.75, C is 301.5 and E is 4.75. D repeats A
    // inside parentheses and F starts with a minus sign, two shapes in which the leading column is
    // easily taken for the whole expression.
    Cursor c = db->query(
        "SELECT ID * 1.25 A, ID / 4 B, ID * PESO C, (ID * 1.25) D, ID * 1.25 + 1 E, -ID * 0.5 F "
        "FROM KORVA_PEC.ITEM WHERE ID = 3");
    ASSERT_TRUE(c.next());
    // The type is checked apart from the number, since a value marked Integer would lose its
    // decimals as soon as a caller read it as one.
    for (const char* col : {"A", "B", "C", "D", "E", "F"}) {
        SCOPED_TRACE(col);
        EXPECT_NE(c.value(col).type(), ValueType::Integer);
    }
    // The test rules out Integer but does not fix which other type is used, so the values are
    // compared as doubles.
    EXPECT_DOUBLE_EQ(c.value("A").toDouble(), 3.75);
    EXPECT_DOUBLE_EQ(c.value("B").toDouble(), 0.75);
    EXPECT_DOUBLE_EQ(c.value("C").toDouble(), 301.5);
    EXPECT_DOUBLE_EQ(c.value("D").toDouble(), 3.75);
    EXPECT_DOUBLE_EQ(c.value("E").toDouble(), 4.75);
    EXPECT_DOUBLE_EQ(c.value("F").toDouble(), -1.5);
}
