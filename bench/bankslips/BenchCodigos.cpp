// Bar code and typeable line for one million titles of ten banks on one
// core. Goals: 5 million titles a second over a million distinct titles, 10
// million over a hot batch; "vs_goal" is the goal's rate over the one
// measured (below 1 meets it). Run by hand: build/bench/bankslips/bench_bankslips
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bankslips/bsCobranca.h"
#include "bankslips/bsCodigoBarras.h"

using namespace korva::bankslips;

namespace {

constexpr int kTitulos = 1'000'000;

// Titles a second against the goal's rate.
void relatarMeta(benchmark::State& state, std::chrono::steady_clock::time_point inicio, double metaPorSegundo) {
    const std::chrono::duration<double> total = std::chrono::steady_clock::now() - inicio;
    const double porSegundo = static_cast<double>(state.iterations()) * kTitulos / total.count();
    state.counters["vs_goal"] = metaPorSegundo / porSegundo;
}

// A spread of banks and own numbers, as a batch of a finance team would have.
// Each benchmark builds its own titles and frees them when done, so the run
// holds one million titles at a time (peak memory: goal under 2 GB).
std::vector<std::unique_ptr<TbsTitulo>> titulos(int quantos = kTitulos) {
    static const char* const kBancos[] = {"341", "237", "001", "104", "033", "756", "748", "021", "399", "422"};
    std::vector<std::unique_ptr<TbsTitulo>> v;
    v.reserve(static_cast<size_t>(quantos));
    for (int i = 0; i < quantos; ++i) {
        auto t = std::make_unique<TbsTitulo>();
        auto& cb = *t->Cedente.ContaBancaria;
        cb.Banco.SetCodigo(kBancos[i % 10]);
        cb.CodigoAgencia = "1234";
        cb.NumeroConta = "12345";
        cb.DigitoConta = "6";
        cb.PostoAgencia = "07";
        t->Cedente.CodigoCedente = "1234567";
        t->Cedente.DigitoCodigoCedente = "8";
        t->Cedente.CodigoConvenio = "1234567";
        t->Carteira = "109";
        t->Parcela = "1";
        t->NossoNumero = QString::number(10'000'000 + i);
        t->DataDocumento = QDate(2026, 1, 10);
        t->DataVencimento = QDate(2026, 1, 1).addDays(i % 700);
        t->ValorDocumento = korva::Money::fromCents(1000 + i);
        v.push_back(std::move(t));
    }
    return v;
}

void BM_CodigoELinha(benchmark::State& state) {
    const auto v = titulos();
    char codigo[44];
    char linha[54];
    const auto inicio = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const auto& t : v) {
            t->GerarCodigoBarras(codigo);
            MontarLinhaDigitavel(codigo, linha);
            benchmark::DoNotOptimize(linha);
        }
    }
    relatarMeta(state, inicio, 5e6);
    state.SetItemsProcessed(state.iterations() * kTitulos);
}
BENCHMARK(BM_CodigoELinha)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same work on a batch of 1,000 titles issued a thousand times: the
// rules' own cost, without the cache misses of a million scattered titles.
void BM_CodigoELinhaLoteQuente(benchmark::State& state) {
    const auto v = titulos(1000);
    char codigo[44];
    char linha[54];
    const auto inicio = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int k = 0; k < 1000; ++k) {
            for (const auto& t : v) {
                t->GerarCodigoBarras(codigo);
                MontarLinhaDigitavel(codigo, linha);
                benchmark::DoNotOptimize(linha);
            }
        }
    }
    relatarMeta(state, inicio, 10e6);
    state.SetItemsProcessed(state.iterations() * kTitulos);
}
BENCHMARK(BM_CodigoELinhaLoteQuente)->Unit(benchmark::kMillisecond)->Iterations(3);

// A batch through TbsTituloList::GerarCodigosBarras, which reads ahead.
void BM_CodigoELinhaLista(benchmark::State& state) {
    const TbsTituloList lista = [] {
        TbsTituloList l;
        for (auto& t : titulos()) l.Insert(l.Count(), std::move(t));
        return l;
    }();
    for (auto _ : state) {
        lista.GerarCodigosBarras([](int, const char*, const char* linha) { benchmark::DoNotOptimize(linha); });
    }
    state.SetItemsProcessed(state.iterations() * kTitulos);
}
BENCHMARK(BM_CodigoELinhaLista)->Unit(benchmark::kMillisecond)->Iterations(3);

// The object API (QString results), for comparison.
void BM_CodigoELinhaQString(benchmark::State& state) {
    const auto v = titulos();
    for (auto _ : state) {
        for (const auto& t : v) {
            const TbsCobCodBar cb = t->CodigoBarra();
            benchmark::DoNotOptimize(cb.LinhaDigitavel());
        }
    }
    state.SetItemsProcessed(state.iterations() * kTitulos);
}
BENCHMARK(BM_CodigoELinhaQString)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
