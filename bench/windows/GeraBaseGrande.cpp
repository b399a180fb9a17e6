// Makes the large database the window benchmarks run on:
//   gera_base_grande FILE [SEED [DIVISOR]]
// DIVISOR makes a smaller database of the same shape (orders, lots,
// weighings and titles divided by it), for looking at query plans quickly.
// The users' password comes from KORVA_DEMO_PASSWORD (as on the host's first run).
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/Error.h"
#include "hostdb/BaseGrande.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: %s ARQUIVO [SEMENTE]\n", argv[0]);
        return 2;
    }
    const char* senha = std::getenv("KORVA_DEMO_PASSWORD");
    if (!senha || !*senha) {
        std::fprintf(stderr, "defina KORVA_DEMO_PASSWORD (a senha dos usuários da base)\n");
        return 2;
    }
    korva::hostdb::TamanhoBaseGrande tamanho;
    if (argc > 2) tamanho.semente = std::strtoull(argv[2], nullptr, 10);
    if (argc > 3) {
        const int d = std::max(1, std::atoi(argv[3]));
        tamanho.ordens /= d;
        tamanho.lotes /= d;
        tamanho.pesagens /= d;
        tamanho.titulos /= d;
    }
    const auto inicio = std::chrono::steady_clock::now();
    try {
        const auto b = korva::hostdb::criaBaseGrande(argv[1], senha, tamanho);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        std::printf(
            "ordens %lld, lotes %lld, pesagens %lld, títulos %lld, modalidades %lld, contas %lld; "
            "ordem grande %lld; %.1f s\n",
            static_cast<long long>(b.ordens), static_cast<long long>(b.lotes), static_cast<long long>(b.pesagens),
            static_cast<long long>(b.titulos), static_cast<long long>(b.modalidades), static_cast<long long>(b.contas),
            static_cast<long long>(b.ordemGrande), s);
    } catch (const korva::db::DbError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
