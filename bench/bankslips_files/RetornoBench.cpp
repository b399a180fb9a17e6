// Reading a return file of 100,000 records, through the core (file, decoding,
// header recognition, the bank's reader) and freeing the titles read.
// Goal: under 0.15 s each, freeing included ("vs_goal" is the time over the
// goal: below 1 meets it).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "bankslips/bsCobranca.h"

using namespace korva::bankslips;

namespace {

// Makes two synthetic bank return files in memory, one of 400-column records and one of 240-column
// records, and times TbsCobranca reading each from disk and being destroyed. linha and numero lay
// out the fixed-width records, retorno341 and retorno104 join them into files, and ler writes the
// bytes once, then reads them in every iteration and checks the number of titles. naoRetorno tests
// the opposite case: a file of blank lines, where an iteration passes only if LerRetorno throws
// EbsErro.
constexpr int kRegistros = 100'000;
constexpr double kGoalSegundos = 0.15;

// Positions count from 1: {77, "341"} fills bytes 76 to 78. Fields are laid in list order, so a
// later one overwrites an earlier one where they overlap. A text must end within tamanho, or the
// record grows.
QByteArray linha(int tamanho, std::initializer_list<std::pair<int, const char*>> campos) {
    QByteArray l(tamanho, ' ');
    for (const auto& [pos, texto] : campos) l.replace(pos - 1, static_cast<qsizetype>(qstrlen(texto)), texto);
    // The line end is not part of tamanho: a 400-column record takes 402 bytes, the figure that
    // the reserve and left(402) below rely on.
    return l + "\r\n";
}

// numero(42, 8) gives "00000042". A number wider than largura is not cut, so it runs into the
// columns that follow.
QByteArray numero(qint64 n, int largura) { return QByteArray::number(n).rightJustified(largura, '0'); }

// Bank 341: header, 100,000 details, trailer.
QByteArray retorno341() {
    QByteArray a = linha(400, {{1, "02RETORNO01COBRANCA"},
                               {47, "FRIGORIFICO BOI GORDO LTDA"},
                               {77, "341"},
                               {95, "200326"},
                               {109, "00042"},
                               {395, "000001"}});
    // Header, details and trailer: 402 x 100,002 is about 40 MB, set aside once so that appending
    // does not keep moving the buffer.
    a.reserve(402 * (kRegistros + 2));
    for (int i = 0; i < kRegistros; ++i) {
        const QByteArray nn = numero(i, 8);
        const QByteArray valor = numero(10000 + i, 13);
        // The header holds sequence 1, so details run from 2 to 100,001 and the trailer takes
        // kRegistros + 2.
        const QByteArray seq = numero(i + 2, 6);
        a += linha(400, {{1, "102123456780001950123004567890"},
                         {38, "OC-1001"},
                         {63, nn.constData()},
                         {83, "109"},
                         {109, "06"},
                         {153, valor.constData()},
                         {174, "01"},
                         {176, "0000000000250"},
                         {215, "0000000000000"},
                         {228, "0000000000000"},
                         {241, "0000000000000"},
                         {267, "0000000000041"},
                         {280, "0000000000000"},
                         {296, "120426"},
                         {325, "JOSE DA SILVA JUNIOR"},
                         {395, seq.constData()}});
    }
    // The pointer into the temporary stays good until the end of the full expression, by which
    // time linha has copied the text.
    a += linha(400, {{1, "9"}, {395, numero(kRegistros + 2, 6).constData()}});
    return a;
}

// Bank 104, CNAB 240: 100,000 segment records (50,000 titles of T and U).
QByteArray retorno104() {
    // Column 8 tells the records apart: 0 and 9 open and close the file, 1 and 5 the batch, and 3
    // marks a detail.
    QByteArray a = linha(240, {{1, "10400000"}, {18, "212345678000195"}, {73, "FRIGORIFICO"}, {143, "2"}});
    a += linha(240, {{1, "10400011T01"}, {184, "00000008"}, {192, "21032026"}});
    // Each pass writes one title as a T and a U record with consecutive sequence numbers, hence
    // the step of 2.
    for (int i = 0; i < kRegistros; i += 2) {
        const QByteArray nn = numero(i, 10);
        a += linha(240, {{1, "10400013"},
                         {9, numero(i + 1, 5).constData()},
                         {14, "T"},
                         {16, "06"},
                         {47, nn.constData()},
                         {59, "00000001001"},
                         {74, "10042026"},
                         {82, "000000000123456"},
                         {133, "1000012345678901JOSE"},
                         {199, "000000000000250"}});
        // "U" must come after the sequence number: in the last pass i + 2 is 100000, whose sixth
        // digit falls on column 14 and is overwritten by it.
        a += linha(240, {{1, "10400013"},
                         {9, numero(i + 2, 5).constData()},
                         {14, "U"},
                         {18, "000000000000150"},
                         {33, "000000000001000"},
                         {48, "000000000000000"},
                         {63, "000000000000012"},
                         {108, "000000000000000"},
                         {123, "000000000000000"},
                         {146, "13042026"}});
    }
    // The batch counts its own header and trailer (100,002); the file trailer below adds the
    // file's two records (100,004).
    a += linha(240, {{1, "10400015"}, {18, numero(kRegistros + 2, 6).constData()}});
    a += linha(240, {{1, "10499999"}, {24, numero(kRegistros + 4, 6).constData()}});
    return a;
}

void ler(benchmark::State& state, const QByteArray& conteudo, int titulos) {
    QTemporaryDir dir;
    const QString nome = dir.filePath("retorno.ret");
    QFile f(nome);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    // Closing flushes the data before the reader opens the file by name.
    f.close();
    const auto inicio = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto c = std::make_unique<TbsCobranca>();
        c->NomeArquivo = nome;
        // The count check makes a reader that drops or splits records fail instead of looking
        // fast.
        if (!c->LerRetorno() || c->Titulos.Count() != titulos) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(c->Titulos.Count());
        // Destroyed within the iteration, so that freeing the titles is timed too.
        c.reset();
    }
    const std::chrono::duration<double> total = std::chrono::steady_clock::now() - inicio;
    // Mean seconds per iteration over the goal: 0.12 s gives 0.8.
    state.counters["vs_goal"] = total.count() / static_cast<double>(state.iterations()) / kGoalSegundos;
    // Items are detail records, not titles; for bank 104 two of them make one title.
    state.SetItemsProcessed(state.iterations() * kRegistros);
    state.SetBytesProcessed(state.iterations() * conteudo.size());
}

// A 200 MB file that cannot be a return (empty lines; or a header and then
// empty lines and junk) must be refused at a small multiple of its size:
// "peak_RSS_MB" is the process's peak, run it alone
// (--benchmark_filter=NaoRetorno).
void naoRetorno(benchmark::State& state, const QByteArray& cabecalho) {
    QTemporaryDir dir;
    const QString nome = dir.filePath("vazio.ret");
    {
        QFile f(nome);
        f.open(QIODevice::WriteOnly);
        f.write(cabecalho);
        // Written in 1 MiB blocks because a single 200 MB array would itself raise the memory peak
        // being measured.
        const QByteArray bloco(1 << 20, '\n');
        for (int i = 0; i < 200; ++i) f.write(bloco);
        f.write("x\n");
    }
    for (auto _ : state) {
        TbsCobranca c;
        c.NomeArquivo = nome;
        bool recusou = false;
        try {
            // A plain return, even of false, does not count as a refusal.
            c.LerRetorno();
        } catch (const EbsErro&) {
            recusou = true;
        }
        if (!recusou) state.SkipWithError("a file of empty lines was accepted");
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    state.counters["peak_RSS_MB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
    state.counters["file_MB"] = 200;
}
void BM_NaoRetornoLinhasVazias(benchmark::State& state) { naoRetorno(state, QByteArray()); }
// Keeps the header record only, but the whole return file is built first, so its 40 MB or so also
// count in the process's peak.
void BM_NaoRetornoCabecalhoELixo(benchmark::State& state) { naoRetorno(state, retorno341().left(402)); }
BENCHMARK(BM_NaoRetornoLinhasVazias)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NaoRetornoCabecalhoELixo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Retorno341Cnab400(benchmark::State& state) { ler(state, retorno341(), kRegistros); }
void BM_Retorno104Cnab240(benchmark::State& state) { ler(state, retorno104(), kRegistros / 2); }

}  // namespace

BENCHMARK(BM_Retorno341Cnab400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Retorno104Cnab240)->Unit(benchmark::kMillisecond);
