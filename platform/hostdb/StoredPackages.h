#pragma once
// The host database's stored packages, written in C++ on the db layer's
// routine registry. Each routine does the least that gives its callers what
// they rely on; its comment states the rule it follows.
#include <string>

#include "db/Routines.h"
#include "db/Value.h"

namespace korva::db {
class Connection;
}

namespace korva::hostdb {

// Registers every routine (once per process; later calls do nothing).
void registerStoredPackages();

// Register a procedure / function that takes exactly `args` arguments.
void registerExactProcedure(const char* name, db::RoutineFn fn, int args);
void registerExactFunction(const char* name, db::RoutineFn fn, int args);

// Error code of the refusals raised by the packages (wrong status, unknown order).
inline constexpr int kRefused = 20001;
inline constexpr int kNotFound = 20002;

// Notes one accounting inconsistency on the connection, as the online
// accounting does before it fails with "CTB_ONLINE":
// KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia then writes the
// noted rows into the connection's KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO.
struct Inconsistencia {
    db::Value codigoEmpresa;
    db::Value data;
    db::Value chave;
    std::string especie;
    std::string documento;
    std::string descricaoErro;
};
void anotarInconsistencia(db::Connection& connection, const Inconsistencia& row);

}  // namespace korva::hostdb
