// Translation with a warm cache, and reading 100,000 rows through the
// connection's cursor against raw sqlite3 on the same file.
// (Room for the dataset's read benchmark beside these.)
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include "db/Connection.h"
#include "db/ConnectionImpl.h"

using namespace korva::db;

namespace {

const char* kBrowse =
    "SELECT /*PRG# 3362*/ O.ID_ORDEM, O.SITUACAO, NVL(O.PESO, 0) PESO, TRUNC(O.DATA) DIA, "
    "DECODE(O.SITUACAO, 'PE', 'Pendente', 'FE', 'Fechada', 'Outra') \"Situação\" "
    "FROM KORVA_PEC.ORDEM_BENCH O WHERE O.ID_ORDEM > :ID ORDER BY O.ID_ORDEM";

struct Db {
    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;
    Db() {
        conn = Connection::openAsOwner(dir.filePath("bench.db").toStdString());
        conn->execute("CREATE TABLE KORVA_PEC.ORDEM_BENCH (ID_ORDEM NUMBER(10), SITUACAO VARCHAR2(2), PESO NUMBER(12,2), "
                      "DATA DATE, NOME VARCHAR2(40))");
        conn->startTransaction();
        Statement ins = conn->prepare("INSERT INTO KORVA_PEC.ORDEM_BENCH VALUES (:1, :2, :3, :4, :5)");
        for (int i = 0; i < 100000; ++i) {
            ins.bind(1, i);
            ins.bind(2, i % 2 ? "PE" : "FE");
            ins.bind(3, korva::Money::fromCents(i * 7));
            ins.bind(4, DateTime::fromParts(2024, 1, 1).addDays(i % 365));
            ins.bind(5, "Fazenda Boa Vista");
            ins.execute();
        }
        conn->commit();
    }
};

Db& db() {
    static Db d;
    return d;
}

void BM_TranslateWarmCache(benchmark::State& state) {
    Connection::Impl& c = db().conn->impl();
    c.translation(kBrowse);
    for (auto _ : state) benchmark::DoNotOptimize(c.translation(kBrowse));
}
BENCHMARK(BM_TranslateWarmCache);

void BM_TranslateCold(benchmark::State& state) {
    Catalog catalog;
    for (auto _ : state) benchmark::DoNotOptimize(translate(kBrowse, catalog));
}
BENCHMARK(BM_TranslateCold);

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
    sqlite3* h = nullptr;
    sqlite3_open_v2(db().conn->path().c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT ID_ORDEM, SITUACAO, PESO, DATA, NOME FROM \"KORVA_PEC$ORDEM_BENCH\"", -1, &st, nullptr);
        std::int64_t n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
            benchmark::DoNotOptimize(sqlite3_column_double(st, 2));
            benchmark::DoNotOptimize(sqlite3_column_double(st, 3));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 4));
            ++n;
        }
        sqlite3_finalize(st);
        state.counters["rows"] = static_cast<double>(n);
    }
    sqlite3_close(h);
}
BENCHMARK(BM_ReadRawSqlite)->Unit(benchmark::kMillisecond);

}  // namespace
