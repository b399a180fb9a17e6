// The dataset's speed, run by hand:
//   build/bench/db/bench_dataset
// Opening (reading every value into the dataset) 100,000 rows against raw
// sqlite3 stepping the same translated statement; 10,000 cached inserts posted
// and applied in one transaction.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/db/BenchDb.h"
#include "db/Dataset.h"

using namespace korva::db;

namespace {

constexpr int kRows = 100000;

// On a shared machine the fastest of several repetitions is the steadiest
// figure: run with --benchmark_repetitions=20 and compare the "_min" rows.
double fastest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
const char* kSelect = "SELECT ID, SITUACAO, VALOR, EMISSAO, PECUARISTA FROM KORVA_FIN.TITULO_BENCH";

using Db = korva::db::bench::BenchDb;

Db& db() {
    static Db d("dataset.db",
                {"CREATE TABLE KORVA_FIN.TITULO_BENCH (ID NUMBER(10), SITUACAO VARCHAR2(2), VALOR NUMBER(14,2), "
                 "EMISSAO DATE, PECUARISTA VARCHAR2(60))",
                 "CREATE TABLE KORVA_FIN.TITULO_NOVO (ID NUMBER(10), VALOR NUMBER(14,2), OBS VARCHAR2(60))"},
                "INSERT INTO KORVA_FIN.TITULO_BENCH VALUES (:1, :2, :3, :4, :5)", kRows, [](Statement& ins, int i) {
                    ins.bind(1, i);
                    ins.bind(2, i % 3 ? "PE" : "AP");
                    ins.bind(3, korva::Money::fromCents(i * 1234));
                    ins.bind(4, DateTime::fromParts(2024, 1, 1).addDays(i % 700));
                    ins.bind(5, "Agropecuária Santa Helena do Boi Gordo " + std::to_string(i));
                });
    return d;
}

void BM_DatasetOpen100k(benchmark::State& state) {
    Dataset q;
    q.SetConnection(db().conn.get());
    q.SQL().add(kSelect);
    for (auto _ : state) {
        q.Open();
        state.counters["rows"] = q.RecordCount();
        state.PauseTiming();
        q.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DatasetOpen100k)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// Opening and then walking every record, reading every field with `read`.
template <class Read>
void openAndWalk(benchmark::State& state, Read read) {
    Dataset q;
    q.SetConnection(db().conn.get());
    q.SQL().add(kSelect);
    for (auto _ : state) {
        q.Open();
        const int n = q.FieldCount();
        for (q.First(); !q.Eof(); q.Next())
            for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(read(q.Fields(i)));
        state.PauseTiming();
        q.Close();
        state.ResumeTiming();
    }
}

// Every field read in place, as a reader that only looks does (Field::View).
// Goal: at most 1.25x BM_RawSqliteSameStatement100k.
void BM_DatasetOpenAndWalk100k(benchmark::State& state) {
    openAndWalk(state, [](const Field& f) { return f.View(); });
}
BENCHMARK(BM_DatasetOpenAndWalk100k)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The same walk taking an owning copy of every value (Field::Value).
void BM_DatasetOpenAndWalkCopying100k(benchmark::State& state) {
    openAndWalk(state, [](const Field& f) { return f.Value(); });
}
BENCHMARK(BM_DatasetOpenAndWalkCopying100k)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The same statement as the dataset runs (the translator's text), stepped by
// hand, every column read in its storage type.
void BM_RawSqliteSameStatement100k(benchmark::State& state) {
    korva::db::bench::stepRawSqlite<SQLITE_INTEGER, SQLITE_TEXT, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT>(
        state, db().conn->path(), db().conn->prepare(kSelect).translatedSql());
}
BENCHMARK(BM_RawSqliteSameStatement100k)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// 10,000 appended and posted records, then applied in one transaction.
// Counter "apply_ms": the apply and commit alone.
void BM_CachedInserts10kApplied(benchmark::State& state) {
    Connection& c = *db().conn;
    Dataset q;
    q.SetConnection(&c);
    q.SetCachedUpdates(true);
    q.SQL().add("SELECT ID, VALOR, OBS FROM KORVA_FIN.TITULO_NOVO WHERE 1 = 0");
    q.UpdateObject().InsertSQL().add("INSERT INTO KORVA_FIN.TITULO_NOVO (ID, VALOR, OBS) VALUES (:ID, :VALOR, :OBS)");
    double applyMs = 0;
    for (auto _ : state) {
        q.Open();
        Field& id = q.FieldByName("ID");
        Field& valor = q.FieldByName("VALOR");
        Field& obs = q.FieldByName("OBS");
        for (int i = 0; i < 10000; ++i) {
            q.Append();
            id.SetValue(i);
            valor.SetValue(korva::Money::fromCents(i * 10));
            obs.SetValue("adiantamento de compra de gado");
            q.Post();
        }
        const auto t0 = std::chrono::steady_clock::now();
        c.startTransaction();
        q.ApplyUpdates();
        c.commit();
        q.CommitUpdates();
        applyMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        q.Close();
        c.execute("DELETE FROM KORVA_FIN.TITULO_NOVO");
        state.ResumeTiming();
    }
    state.counters["apply_ms"] = applyMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CachedInserts10kApplied)->Unit(benchmark::kMillisecond);

}  // namespace
