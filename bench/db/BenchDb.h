#pragma once
// What the database benchmarks share: a file database in a temporary folder,
// filled once, and raw sqlite3 stepping a statement as the baseline.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "db/Connection.h"

namespace korva::db::bench {

// Runs the `create` statements, then `insert` `rows` times in one
// transaction, `bind` setting its parameters for row i.
struct BenchDb {
    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;
    BenchDb(const char* file, std::initializer_list<const char*> create, const char* insert, int rows,
            const std::function<void(Statement&, int)>& bind) {
        conn = Connection::openAsOwner(dir.filePath(file).toStdString());
        for (const char* c : create) conn->execute(c);
        conn->startTransaction();
        Statement ins = conn->prepare(insert);
        for (int i = 0; i < rows; ++i) {
            bind(ins, i);
            ins.execute();
        }
        conn->commit();
    }
};

template <int Type>
inline void readRawColumn(sqlite3_stmt* st, int i) {
    if constexpr (Type == SQLITE_INTEGER)
        benchmark::DoNotOptimize(sqlite3_column_int64(st, i));
    else if constexpr (Type == SQLITE_FLOAT)
        benchmark::DoNotOptimize(sqlite3_column_double(st, i));
    else
        benchmark::DoNotOptimize(sqlite3_column_text(st, i));
}

// Steps `sql` through a read-only raw handle on the file once per iteration,
// reading column i in storage type Types[i] (SQLITE_INTEGER, SQLITE_FLOAT or
// SQLITE_TEXT, fixed at compile time so the baseline pays no dispatch).
// Counter "rows".
template <int... Types>
void stepRawSqlite(benchmark::State& state, const std::string& path, const std::string& sql) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
        std::int64_t n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            int i = 0;
            (readRawColumn<Types>(st, i++), ...);
            ++n;
        }
        sqlite3_finalize(st);
        state.counters["rows"] = static_cast<double>(n);
    }
    sqlite3_close(h);
}

}  // namespace korva::db::bench
