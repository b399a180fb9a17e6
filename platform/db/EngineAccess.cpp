/*
 * Works on a connection's SQLite handle directly, below the Oracle-style layer: it runs engine
 * SQL, watches and replays statements, reads the stored schema, rewrites a table's definition and
 * classifies a database file. Most functions borrow the handle from the connection and prepare
 * through one small owner that frees the statement on return. A statement that fails to compile
 * often means an empty or false answer, while execution, the sequence lookup and the definition
 * rewrite throw. The file check stands apart: it takes a path and opens a handle of its own.
 */
#include "db/EngineAccess.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cctype>

#include "db/ConnectionImpl.h"
#include "db/Error.h"

namespace korva::db::engine {

namespace {

// A prepared statement freed on every way out.
struct Preparado {
    sqlite3_stmt* st = nullptr;
    // A failed prepare leaves st null, so users test it before stepping; finalizing null does
    // nothing. Just the first statement of the text is compiled.
    Preparado(sqlite3* h, const std::string& sql) { sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr); }
    ~Preparado() { sqlite3_finalize(st); }
    Preparado(const Preparado&) = delete;
    Preparado& operator=(const Preparado&) = delete;
};

}  // namespace

void execute(Connection& c, const std::string& engineSql) {
    // Lives until the function returns, so it covers the whole exec call.
    const Connection::Impl::Trusted maintenance(c.impl());
    char* err = nullptr;
    if (sqlite3_exec(c.impl().db, engineSql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is SQLite's allocation: it is copied before being freed, and the copy
        // outlives it in the exception.
        std::string m = err ? err : "unknown error";
        sqlite3_free(err);
        throw DbError(ora::kInternal, m + " (" + engineSql + ")");
    }
}

namespace {

// One observer for the whole process, shared by the connections being traced: setting it for a
// second connection replaces it for the first as well.
std::function<void(const std::string&)>& observador() {
    static std::function<void(const std::string&)> f;
    return f;
}

int aoIniciar(unsigned /*type*/, void* /*ctx*/, void* p, void* /*x*/) {
    auto* st = static_cast<sqlite3_stmt*>(p);
    if (!observador()) return 0;
    // Gives the text with bound values filled in. It can be null, for example when memory runs
    // out, and the caller must release it with sqlite3_free, which accepts null.
    char* sql = sqlite3_expanded_sql(st);
    if (sql) observador()(sql);
    sqlite3_free(sql);
    return 0;
}

}  // namespace

void observeStatements(Connection& c, std::function<void(const std::string&)> observer) {
    // Stored first, because the next line tests the stored function; the parameter has been moved
    // from. An empty observer switches tracing off on this handle.
    observador() = std::move(observer);
    sqlite3_trace_v2(c.impl().db, observador() ? SQLITE_TRACE_STMT : 0, observador() ? aoIniciar : nullptr, nullptr);
}

// Runs the queries to their end and returns the total number of rows, so that the work of fetching
// can be repeated without the window. Texts that do not compile are skipped.
std::int64_t replay(Connection& c, const std::vector<std::string>& engineSql) {
    std::int64_t linhas = 0;
    for (const std::string& sql : engineSql) {
        // Reads only: a window's writes are not part of what it waits for.
        const auto inicio = sql.find_first_not_of(" \t\r\n(");
        // The first word decides: "\n  Select 1" gives SELECT and runs, while a text opening with
        // a comment gives an empty word and is passed over.
        if (inicio == std::string::npos) continue;
        std::string palavra;
        for (size_t i = inicio; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
            palavra += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
        if (palavra != "SELECT" && palavra != "WITH") continue;
        Preparado p(c.impl().db, sql);
        if (!p.st) continue;
        const int n = sqlite3_column_count(p.st);
        while (sqlite3_step(p.st) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                // Values are fetched in their stored type, so the replay includes the cost of
                // reading columns and not just of stepping. Text and blobs share the default
                // branch.
                switch (sqlite3_column_type(p.st, i)) {
                    case SQLITE_INTEGER:
                        (void)sqlite3_column_int64(p.st, i);
                        break;
                    case SQLITE_FLOAT:
                        (void)sqlite3_column_double(p.st, i);
                        break;
                    case SQLITE_NULL:
                        break;
                    default:
                        (void)sqlite3_column_text(p.st, i);
                        break;
                }
            }
            ++linhas;
        }
    }
    return linhas;
}

std::vector<std::string> tables(Connection& c) {
    std::vector<std::string> nomes;
    Preparado p(c.impl().db, "SELECT name FROM main.sqlite_schema WHERE type = 'table' AND name LIKE '%$%' ORDER BY 1");
    while (p.st && sqlite3_step(p.st) == SQLITE_ROW) {
        std::string n = reinterpret_cast<const char*>(sqlite3_column_text(p.st, 0));
        // The LIKE filter guarantees a '$', so find cannot fail here. Only the first one is
        // replaced: HR$EMP$OLD becomes HR.EMP$OLD.
        n[n.find('$')] = '.';
        nomes.push_back(std::move(n));
    }
    return nomes;
}

std::vector<std::string> queryPlan(Connection& c, const std::string& engineSql) {
    std::vector<std::string> linhas;
    Preparado p(c.impl().db, "EXPLAIN QUERY PLAN " + engineSql);
    if (!p.st) return linhas;
    while (sqlite3_step(p.st) == SQLITE_ROW) {
        // Column 3 of EXPLAIN QUERY PLAN holds the readable detail; the ones before it are node
        // numbers.
        const unsigned char* t = sqlite3_column_text(p.st, 3);
        if (t) linhas.emplace_back(reinterpret_cast<const char*>(t));
    }
    return linhas;
}

bool objectExists(Connection& c, const std::string& schema, const std::string& type, const std::string& name) {
    // A schema name cannot be a bound parameter, so it is joined into the text and must be the
    // name of an attached database. Type and name are bound.
    Preparado p(c.impl().db, "SELECT 1 FROM " + schema + ".sqlite_schema WHERE type = ?1 AND name = ?2 COLLATE NOCASE");
    if (!p.st) return false;
    sqlite3_bind_text(p.st, 1, type.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(p.st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(p.st) == SQLITE_ROW;
}

bool sequenceExists(Connection& c, const std::string& qualifiedName) {
    Preparado p(c.impl().db, "SELECT 1 FROM korva_side.KORVA_SEQUENCE WHERE NAME = ?1");
    // Unlike objectExists, a failed prepare throws, so an unavailable sequence table is not
    // mistaken for an absent sequence.
    if (!p.st) throw DbError(ora::kInternal, sqlite3_errmsg(c.impl().db));
    sqlite3_bind_text(p.st, 1, qualifiedName.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(p.st) == SQLITE_ROW;
}

std::vector<Column> columns(Connection& c, const std::string& schema, const std::string& table) {
    std::vector<Column> cols;
    Preparado p(c.impl().db, "PRAGMA " + schema + ".table_info(\"" + table + "\")");
    if (!p.st) return cols;
    auto text = [&](int i) {
        const unsigned char* t = sqlite3_column_text(p.st, i);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    while (sqlite3_step(p.st) == SQLITE_ROW) cols.push_back({text(1), text(2), text(4)});
    return cols;
}

std::string objectSql(Connection& c, const std::string& schema, const std::string& type, const std::string& name) {
    Preparado p(c.impl().db,
                "SELECT sql FROM " + schema + ".sqlite_schema WHERE type = ?1 AND name = ?2 COLLATE NOCASE");
    if (!p.st) return {};
    sqlite3_bind_text(p.st, 1, type.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(p.st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    // An absent object and one stored without SQL, such as an automatic index, both come back as
    // an empty string.
    if (sqlite3_step(p.st) != SQLITE_ROW) return {};
    const unsigned char* t = sqlite3_column_text(p.st, 0);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

// Swaps the stored CREATE text without touching the table's rows, so the new text must describe
// the same column layout that is already on disk.
void replaceTableSql(Connection& c, const std::string& schema, const std::string& table, const std::string& createSql) {
    sqlite3* h = c.impl().db;
    int version = 0;
    {
        // The inner block finalizes this statement before the transaction begins.
        Preparado v(h, "PRAGMA " + schema + ".schema_version");
        if (v.st && sqlite3_step(v.st) == SQLITE_ROW) version = sqlite3_column_int(v.st, 0);
    }
    // Outside the try: if BEGIN fails, for instance inside a transaction already open, the handler
    // must not roll back work that is not its own.
    execute(c, "BEGIN IMMEDIATE");
    try {
        sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
        execute(c, "PRAGMA writable_schema = ON");
        Preparado p(h, "UPDATE " + schema + ".sqlite_schema SET sql = ?1 WHERE type = 'table' AND name = ?2");
        if (!p.st) throw DbError(ora::kInternal, sqlite3_errmsg(h));
        sqlite3_bind_text(p.st, 1, createSql.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(p.st, 2, table.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(p.st) != SQLITE_DONE) throw DbError(ora::kInternal, sqlite3_errmsg(h));
        // A new schema version makes every connection re-read the definition.
        execute(c, "PRAGMA " + schema + ".schema_version = " + std::to_string(version + 1));
        execute(c, "PRAGMA writable_schema = OFF");
        execute(c, "COMMIT");
    } catch (...) {
        // Called directly instead of through execute, so that a failure while cleaning up cannot
        // replace the original exception.
        sqlite3_exec(h, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

Translation translate(Connection& c, const std::string& oracleSql) {
    // The db:: qualifier reaches the translator in the outer namespace, whose name this function
    // hides.
    return db::translate(oracleSql, c.impl().catalog);
}

void reloadCatalog(Connection& c) { c.impl().reloadCatalog(); }

// Goes from cheap tests to costly ones: existence, opening, size, header, and last a check by
// SQLite itself.
FileState inspectFile(const std::string& path) {
    const QString arquivo = QString::fromStdString(path);
    const QFileInfo info(arquivo);
    if (!info.exists()) return FileState::Missing;
    if (info.isDir()) return FileState::Unreadable;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return FileState::Unreadable;
    if (f.size() == 0) return FileState::Empty;
    static const char kHeader[] = "SQLite format 3";  // with its NUL: 16 bytes
    // A file shorter than 16 bytes returns fewer bytes, fails the comparison and counts as not a
    // database.
    if (f.read(16) != QByteArray(kHeader, 16)) return FileState::NotADatabase;
    f.close();

    // immutable: read the file as it is, without locks, journal or shared memory.
    const std::string uri =
        "file:" + QUrl::toPercentEncoding(info.absoluteFilePath(), "/").toStdString() + "?immutable=1";
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    FileState estado = FileState::Unreadable;
    if (rc == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // The argument 1 stops the check at the first problem, so one row is enough: "ok" or a
        // description of the damage.
        rc = sqlite3_prepare_v2(h, "PRAGMA quick_check(1)", -1, &st, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            estado =
                t && std::string(reinterpret_cast<const char*>(t)) == "ok" ? FileState::Database : FileState::Damaged;
        }
        sqlite3_finalize(st);
    }
    if (estado == FileState::Unreadable) {
        // Reached when opening, preparing or stepping failed. The low byte is the primary code, so
        // the extended 779 gives 11, SQLITE_CORRUPT.
        const int primario = (h ? sqlite3_extended_errcode(h) : rc) & 0xff;
        if (primario == SQLITE_NOTADB) estado = FileState::NotADatabase;
        if (primario == SQLITE_CORRUPT) estado = FileState::Damaged;
    }
    // Needed after a failed open too, since SQLite usually hands back a handle even then. The
    // statement is finalized earlier because an open one would make the close fail.
    sqlite3_close(h);
    return estado;
}

}  // namespace korva::db::engine
