// Translation with a warm cache, and reading 100,000 rows through the
// connection's cursor against raw sqlite3 on the same file; decimal sums
// and products against SQLite's double arithmetic.
// (Room for the dataset's read benchmark beside these.)
#include <benchmark/benchmark.h>

#include "bench/db/BenchDb.h"
#include "db/SqlTranslator.h"

using namespace korva::db;

namespace {

const char* kBrowse =
    "SELECT /*PRG# 3362*/ O.ID_ORDEM, O.SITUACAO, NVL(O.PESO, 0) PESO, TRUNC(O.DATA) DIA, "
    "DECODE(O.SITUACAO, 'PE', 'Pendente', 'FE', 'Fechada', 'Outra') \"Situação\" "
    "FROM KORVA_PEC.ORDEM_BENCH O WHERE O.ID_ORDEM > :ID ORDER BY O.ID_ORDEM";

using Db = korva::db::bench::BenchDb;

Db& db() {
    static Db d("bench.db",
                {"CREATE TABLE KORVA_PEC.ORDEM_BENCH (ID_ORDEM NUMBER(10), SITUACAO VARCHAR2(2), PESO NUMBER(12,2), "
                 "DATA DATE, NOME VARCHAR2(40))"},
                "INSERT INTO KORVA_PEC.ORDEM_BENCH VALUES (:1, :2, :3, :4, :5)", 100000, [](Statement& ins, int i) {
                    ins.bind(1, i);
                    ins.bind(2, i % 2 ? "PE" : "FE");
                    ins.bind(3, korva::Money::fromCents(i * 7));
                    ins.bind(4, DateTime::fromParts(2024, 1, 1).addDays(i % 365));
                    ins.bind(5, "Fazenda Boa Vista");
                });
    return d;
}

void BM_TranslateCold(benchmark::State& state) {
    Catalog catalog;
    for (auto _ : state) benchmark::DoNotOptimize(translate(kBrowse, catalog));
}
BENCHMARK(BM_TranslateCold);

// Hostile sizes: 80,000 binds, and 10,000 nested CASE (refused at the nesting
// limit, after reading the text once). Both must stay linear in the text.
std::string manyBinds(int n) {
    std::string sql = "SELECT 1 FROM DUAL WHERE 1 IN (:B0";
    for (int i = 1; i < n; ++i) sql += ", :B" + std::to_string(i);
    return sql + ")";
}

void BM_TranslateManyBinds(benchmark::State& state) {
    Catalog catalog;
    const std::string sql = manyBinds(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(translate(sql, catalog));
}
BENCHMARK(BM_TranslateManyBinds)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_TranslateNestedCase(benchmark::State& state) {
    Catalog catalog;
    std::string sql = "SELECT ";
    for (int i = 0; i < state.range(0); ++i) sql += "CASE WHEN 1 = 1 THEN ";
    sql += "1";
    for (int i = 0; i < state.range(0); ++i) sql += " END";
    sql += " FROM DUAL";
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(translate(sql, catalog));
        } catch (const DbError&) {
        }
    }
}
BENCHMARK(BM_TranslateNestedCase)->Arg(150)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PrepareWarmCache(benchmark::State& state) {
    Connection& c = *db().conn;
    for (auto _ : state) benchmark::DoNotOptimize(c.prepare(kBrowse));
}
BENCHMARK(BM_PrepareWarmCache);

void BM_ReadCursor(benchmark::State& state) {
    Connection& c = *db().conn;
    for (auto _ : state) {
        Cursor cur = c.query("SELECT ID_ORDEM, SITUACAO, PESO, DATA, NOME FROM KORVA_PEC.ORDEM_BENCH");
        std::int64_t n = 0;
        while (cur.next()) {
            for (int i = 0; i < 5; ++i) benchmark::DoNotOptimize(cur.value(i));
            ++n;
        }
        state.counters["rows"] = static_cast<double>(n);
    }
}
BENCHMARK(BM_ReadCursor)->Unit(benchmark::kMillisecond);

void BM_ReadRawSqlite(benchmark::State& state) {
    korva::db::bench::stepRawSqlite<SQLITE_INTEGER, SQLITE_TEXT, SQLITE_FLOAT, SQLITE_FLOAT, SQLITE_TEXT>(
        state, db().conn->path(), "SELECT ID_ORDEM, SITUACAO, PESO, DATA, NOME FROM \"KORVA_PEC$ORDEM_BENCH\"");
}
BENCHMARK(BM_ReadRawSqlite)->Unit(benchmark::kMillisecond);

// Decimal arithmetic and the compensated SUM over 100,000 rows, against
// SQLite's own double arithmetic on the same rows (which gets 0.1 + 0.2
// wrong). What the layer's exact decimals cost per row.
void BM_SumOfProducts(benchmark::State& state) {
    Connection& c = *db().conn;
    for (auto _ : state)
        benchmark::DoNotOptimize(c.queryValue("SELECT SUM(PESO * 1.5 - 0.1) FROM KORVA_PEC.ORDEM_BENCH"));
}
BENCHMARK(BM_SumOfProducts)->Unit(benchmark::kMillisecond);

void BM_SumOfProductsRawSqlite(benchmark::State& state) {
    korva::db::bench::stepRawSqlite<SQLITE_FLOAT>(state, db().conn->path(),
                                                  "SELECT SUM(PESO * 1.5 - 0.1) FROM \"KORVA_PEC$ORDEM_BENCH\"");
}
BENCHMARK(BM_SumOfProductsRawSqlite)->Unit(benchmark::kMillisecond);

}  // namespace
