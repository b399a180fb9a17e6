#pragma once
// Engine-level access for schema maintenance (the host database's loader and
// its tests): catalog look-ups, columns added to a stored table, pragmas, the
// things the Oracle dialect has no words for. Windows and routines use
// Connection and Dataset; nothing here exposes the engine's own types.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/SqlTranslator.h"

namespace korva::db {
class Connection;
}

namespace korva::db::engine {

struct Column {
    std::string name, type, defaultValue;
};

// Runs the engine's own SQL on the connection's main handle; a failure is a
// DbError (ORA-00600) naming the statement.
void execute(Connection& c, const std::string& engineSql);
// Whether `schema` ("main", "korva_side", "temp") holds an object of `type`
// ("table", "view", "index") with that flattened name (case-insensitive).
bool objectExists(Connection& c, const std::string& schema, const std::string& type, const std::string& name);
// Whether the sequence (qualified Oracle name) was created.
bool sequenceExists(Connection& c, const std::string& qualifiedName);
// The stored columns of a flattened table, in order; empty when absent.
std::vector<Column> columns(Connection& c, const std::string& schema, const std::string& table);
// The stored CREATE text of an object; empty when absent.
std::string objectSql(Connection& c, const std::string& schema, const std::string& type, const std::string& name);
// Replaces a table's stored CREATE text with one that differs only in
// declared column types (a column widened in place: the engine keeps values
// whatever the declared type, so no row is rewritten). One transaction.
void replaceTableSql(Connection& c, const std::string& schema, const std::string& table, const std::string& createSql);
// Oracle SQL translated against the connection's catalog.
Translation translate(Connection& c, const std::string& oracleSql);
// Re-reads the catalog after the schema changed underneath it.
void reloadCatalog(Connection& c);

// Benchmarks: the statements the connection's engine starts, as it ran
// them (binds written in), passed to `observer` until it is cleared with an
// empty function; and the same statements run again on the engine alone,
// every column of every row read, for the floor a window is measured
// against. Returns the rows read.
void observeStatements(Connection& c, std::function<void(const std::string&)> observer);
std::int64_t replay(Connection& c, const std::vector<std::string>& engineSql);
// The tables of the main file, by their Oracle names ("KORVA_PEC.LOTE_ABATE").
std::vector<std::string> tables(Connection& c);
// The engine's plan of a statement, one line a step ("SCAN ...", "SEARCH ...").
std::vector<std::string> queryPlan(Connection& c, const std::string& engineSql);

// What a database file is, found without writing anything: the main file is
// read as it lies on disk (no journal, no lock, no side file created).
enum class FileState {
    Missing,       // no such file
    Empty,         // zero bytes
    Database,      // a database whose pages check out
    NotADatabase,  // some other file
    Damaged,       // a database header over pages that do not check out
    Unreadable,    // a folder, or a file that cannot be read
};
FileState inspectFile(const std::string& path);

}  // namespace korva::db::engine
