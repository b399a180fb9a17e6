// Typed SQL reaches the layer from filter boxes: whatever its size or its
// values, it ends in a database error with Oracle's code, in bounded time
// and memory, never in a C++ exception, an internal error or a stuck value.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

#include "db/SqlTranslator.h"
#include "db/tests/DbFixture.h"

using namespace korva::db;
using korva::db::test::DbFixture;

namespace {

class Limits : public DbFixture {
protected:
    int codeOf(const std::string& sql) {
        try {
            if (sql.rfind("SELECT", 0) == 0)
                db->queryValue(sql);
            else
                db->execute(sql);
        } catch (const DbError& e) {
            return e.code();
        }
        return 0;
    }
};

double secondsFor(const std::function<void()>& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The size cases only print their times: the speeds are held by the
// benchmarks in bench/db, not by timed tests, which a loaded or sanitized
// build would fail. KORVA_LIMITS_SCALE=10 runs them ten times larger (by hand).
int scale() {
    const char* v = std::getenv("KORVA_LIMITS_SCALE");
    return v && std::atoi(v) > 0 ? std::atoi(v) : 1;
}

TEST_F(Limits, BadSequenceOptionsAreDatabaseErrors) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"CREATE SEQUENCE KORVA_PEC.SQ_A INCREMENT BY.5", 1722},
        {"CREATE SEQUENCE KORVA_PEC.SQ_B START WITH 99999999999999999999", 4008},
        {"CREATE SEQUENCE KORVA_PEC.SQ_C INCREMENT BY 99999999999999999999", 4005},
        {"CREATE SEQUENCE KORVA_PEC.SQ_D START WITH 1e5", 1722},
        {"CREATE SEQUENCE KORVA_PEC.SQ_E INCREMENT BY 0", 4002},
    };
    for (const auto& [sql, code] : cases) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(codeOf(sql), code);
    }
}

TEST_F(Limits, SequenceAtItsEndRefusesInsteadOfRepeating) {
    db->execute("CREATE SEQUENCE KORVA_PEC.SQ_FIM START WITH 9223372036854775805");
    EXPECT_EQ(one("SELECT KORVA_PEC.SQ_FIM.NEXTVAL FROM DUAL"), Value(std::int64_t{9223372036854775805}));
    EXPECT_EQ(one("SELECT KORVA_PEC.SQ_FIM.NEXTVAL FROM DUAL"), Value(std::int64_t{9223372036854775806}));
    EXPECT_EQ(one("SELECT KORVA_PEC.SQ_FIM.NEXTVAL FROM DUAL"), Value(std::int64_t{9223372036854775807}));
    EXPECT_EQ(codeOf("SELECT KORVA_PEC.SQ_FIM.NEXTVAL FROM DUAL"), 8004);
    EXPECT_EQ(codeOf("SELECT KORVA_PEC.SQ_FIM.NEXTVAL FROM DUAL"), 8004);
    // A step that jumps past the end.
    db->execute("CREATE SEQUENCE KORVA_PEC.SQ_SALTO START WITH 2 INCREMENT BY 9223372036854775807");
    EXPECT_EQ(one("SELECT KORVA_PEC.SQ_SALTO.NEXTVAL FROM DUAL"), Value(std::int64_t{2}));
    EXPECT_EQ(codeOf("SELECT KORVA_PEC.SQ_SALTO.NEXTVAL FROM DUAL"), 8004);
    EXPECT_EQ(codeOf("SELECT KORVA_PEC.SQ_NADA.NEXTVAL FROM DUAL"), 2289);
}

TEST_F(Limits, StringAndDateFunctionsStayInOraclesRange) {
    // Padding stops at the longest VARCHAR2, at once.
    double t = secondsFor([&] {
        EXPECT_EQ(one("SELECT LENGTH(RPAD('x', 300000000)) FROM DUAL"), Value(std::int64_t{32767}));
        EXPECT_EQ(one("SELECT LENGTH(LPAD('x', 2000000000, 'ab')) FROM DUAL"), Value(std::int64_t{32767}));
        EXPECT_EQ(one("SELECT LPAD('x', 3, 'ab') FROM DUAL"), Value(std::string("abx")));
    });
    std::cout << "padding: " << t << " s\n";
    const std::vector<std::pair<std::string, int>> cases = {
        {"SELECT ADD_MONTHS(SYSDATE, 999999999999) FROM DUAL", 1841},
        {"SELECT ADD_MONTHS(SYSDATE, -999999999999) FROM DUAL", 1841},
        {"SELECT ADD_MONTHS(SYSDATE, 12 * 8000) FROM DUAL", 1841},
        {"SELECT RPAD('x', 20000) || RPAD('y', 20000) FROM DUAL", 1489},
        {"SELECT REPLACE(RPAD('x', 20000, 'x'), 'x', 'yy') FROM DUAL", 1489},
    };
    for (const auto& [sql, code] : cases) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(codeOf(sql), code);
    }
    EXPECT_EQ(one("SELECT ADD_MONTHS(TO_DATE('31/01/2024','DD/MM/YYYY'), 1) FROM DUAL"),
              Value(DateTime::fromParts(2024, 2, 29)));
}

std::string nestedUnnamed(int levels) {
    std::string sql = "SELECT 1 FROM DUAL";
    for (int i = 0; i < levels; ++i) sql = "SELECT (" + sql + ") FROM DUAL";
    return sql;
}

TEST_F(Limits, TranslationIsLinearInNesting) {
    Catalog cat;
    // Each level used to be translated twice: 40 levels took over 30 s.
    const int levels = 60 * scale();
    double t = secondsFor([&] {
        try {
            translate(nestedUnnamed(levels), cat);
        } catch (const DbError&) {  // deeper than the translator takes
        }
    });
    // An exponential translation would never finish at this depth.
    std::cout << levels << " levels: " << t << " s\n";
}

TEST_F(Limits, NestingPastTheEnginesLimitIsADatabaseError) {
    for (int levels : {150, 2000}) {
        SCOPED_TRACE(levels);
        int code = codeOf(nestedUnnamed(levels));
        EXPECT_NE(code, 0);
        EXPECT_NE(code, 600);
        std::string parens = "SELECT " + std::string(levels, '(') + "1" + std::string(levels, ')') + " FROM DUAL";
        code = codeOf(parens);
        EXPECT_NE(code, 0);
        EXPECT_NE(code, 600);
    }
}

TEST_F(Limits, ManyBindsRunInLinearTime) {
    const int n = 80000 * scale();
    std::string sql = "SELECT COUNT(*) FROM DUAL WHERE 0 = 0";
    Params p;
    for (int i = 0; i < n; ++i) {
        sql += " + :b" + std::to_string(i);
        p.set("b" + std::to_string(i), Value(std::int64_t{0}));
    }
    double t = secondsFor([&] {
        try {
            one(sql, p);
        } catch (const DbError& e) {
            EXPECT_NE(e.code(), 600) << e.what();  // past the engine's count of variables
        }
    });
    std::cout << n << " binds: " << t << " s\n";
}

TEST_F(Limits, LongFlatExpressionsTranslateInLinearTime) {
    Catalog cat;
    const int n = 80000 * scale();
    std::string plus = "SELECT 1", binds = "SELECT 1 FROM DUAL WHERE 1 IN (", cases = "SELECT CASE";
    for (int i = 0; i < n; ++i) {
        plus += " + " + std::to_string(i);
        binds += (i ? ", :b" : ":b") + std::to_string(i);
    }
    for (int i = 0; i < n / 2; ++i) cases += " WHEN 1 = " + std::to_string(i) + " THEN " + std::to_string(i);
    plus += " FROM DUAL";
    binds += ")";
    cases += " END FROM DUAL";
    for (const std::string* sql : {&plus, &binds, &cases}) {
        double t = secondsFor([&] {
            try {
                translate(*sql, cat);
            } catch (const DbError&) {
            }
        });
        std::cout << sql->substr(0, 30) << "...: " << t << " s\n";
    }
}

}  // namespace
