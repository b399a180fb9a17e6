#pragma once
// A database at a large plant's scale, for the benchmarks of the windows: the
// demo database made as the host makes it, its orders, lots, weighings and
// titles copied over the past years with new keys and dates shifted back.
// The copies keep every relation of the rows they come from, so each window
// reads them as it reads the demo.
#include <cstdint>
#include <string>

namespace korva::hostdb {

struct TamanhoBaseGrande {
    std::uint64_t semente = 1;  // same seed, same database
    int ordens = 50000;
    int lotes = 250000;
    int pesagens = 5000000;
    int titulos = 500000;  // each with one payment-modality row
    int pecuaristas = 200;
    int anos = 5;
    // One order made to measure the detail window on: this many lots and
    // at least this many carcass weighings.
    int lotesOrdemGrande = 40;
    int pesagensOrdemGrande = 4000;
    // and one more lot of the big order with this many, for the weighing list.
    int pesagensLoteGrande = 500;
};

// What was made, for the benchmarks to find it.
struct BaseGrande {
    std::int64_t ordens = 0, lotes = 0, pesagens = 0, titulos = 0, modalidades = 0, contas = 0;
    std::int64_t ordemGrande = 0;  // ID_ORDEM_COMPRA_GADO of the big order
};

// Creates the database at `path` (which must not exist): the demo database
// with `senha` for its users, then the copies. Sequences are raised above
// every key, so the program can keep recording orders on it.
BaseGrande criaBaseGrande(const std::string& path, const std::string& senha, const TamanhoBaseGrande& tamanho = {});

}  // namespace korva::hostdb
