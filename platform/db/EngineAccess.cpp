#include "db/EngineAccess.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "db/ConnectionImpl.h"
#include "db/Error.h"

namespace korva::db::engine {

namespace {

// A prepared statement freed on every way out.
struct Preparado {
    sqlite3_stmt* st = nullptr;
    Preparado(sqlite3* h, const std::string& sql) { sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr); }
    ~Preparado() { sqlite3_finalize(st); }
    Preparado(const Preparado&) = delete;
    Preparado& operator=(const Preparado&) = delete;
};

}  // namespace

void execute(Connection& c, const std::string& engineSql) {
    const Connection::Impl::Trusted maintenance(c.impl());
    char* err = nullptr;
    if (sqlite3_exec(c.impl().db, engineSql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "unknown error";
        sqlite3_free(err);
        throw DbError(ora::kInternal, m + " (" + engineSql + ")");
    }
}

bool objectExists(Connection& c, const std::string& schema, const std::string& type, const std::string& name) {
    Preparado p(c.impl().db, "SELECT 1 FROM " + schema + ".sqlite_schema WHERE type = ?1 AND name = ?2 COLLATE NOCASE");
    if (!p.st) return false;
    sqlite3_bind_text(p.st, 1, type.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(p.st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(p.st) == SQLITE_ROW;
}

bool sequenceExists(Connection& c, const std::string& qualifiedName) {
    Preparado p(c.impl().db, "SELECT 1 FROM korva_side.KORVA_SEQUENCE WHERE NAME = ?1");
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

Translation translate(Connection& c, const std::string& oracleSql) {
    return db::translate(oracleSql, c.impl().catalog);
}

void reloadCatalog(Connection& c) { c.impl().reloadCatalog(); }

FileState inspectFile(const std::string& path) {
    const QString arquivo = QString::fromStdString(path);
    const QFileInfo info(arquivo);
    if (!info.exists()) return FileState::Missing;
    if (info.isDir()) return FileState::Unreadable;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return FileState::Unreadable;
    if (f.size() == 0) return FileState::Empty;
    static const char kHeader[] = "SQLite format 3";  // with its NUL: 16 bytes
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
        const int primario = (h ? sqlite3_extended_errcode(h) : rc) & 0xff;
        if (primario == SQLITE_NOTADB) estado = FileState::NotADatabase;
        if (primario == SQLITE_CORRUPT) estado = FileState::Damaged;
    }
    sqlite3_close(h);
    return estado;
}

}  // namespace korva::db::engine
