/*
 * Runs Oracle-style SQL on two SQLite files: the main database and a side file that takes sequence
 * values and log rows, committed apart from the caller's transaction. Text passes through
 * translation and its cache into a StatementImpl, which Statement and Cursor share, so a cursor
 * outlives the Statement that opened it. Writes to side-file tables use the second handle, while
 * reads use the main one with the side file attached. Failures are turned into DbError with Oracle
 * codes. Opening sets up both files and checks that they belong together before the authorizers
 * are installed.
 */
#include "db/Connection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <unordered_map>

#include "db/ConnectionImpl.h"
#include "db/Routines.h"
#include "db/SqlTokenizer.h"
#include "db/Users.h"

namespace korva::db {

namespace {

// A static inside a function is built on first use, so connections can be registered during static
// initialisation in whatever order it runs.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
// The pointers are not owned; the Connection destructor removes those that refer to it.
std::map<std::string, Connection*>& names() {
    static std::map<std::string, Connection*> m;
    return m;
}
std::set<const Connection*>& live() {
    static std::set<const Connection*> s;
    return s;
}

std::string key(std::string_view name) { return sql::upper(name); }

// Makes ":id", "id" and "ID" the same key, for storing and for looking up.
std::string strip(std::string_view name) {
    if (!name.empty() && name.front() == ':') name.remove_prefix(1);
    return sql::upper(name);
}

}  // namespace

// ---- errors ----

DbError errorFromSqlite(int rc, const char* message) {
    std::string m = message ? message : "";
    // Looked for first, because such a message already carries its own code: "ORA-01403: no data
    // found" gives code 1403 and the text "no data found".
    size_t ora = m.find("ORA-");
    if (ora != std::string::npos && ora + 9 < m.size() + 1) {
        int code = std::atoi(m.c_str() + ora + 4);
        size_t colon = m.find(": ", ora);
        return DbError(code, colon == std::string::npos ? m : m.substr(colon + 2));
    }
    // rfind with position 0 tests for a prefix, and the substr offsets are the lengths of those
    // prefixes. Their wording is SQLite's own.
    if (m.rfind("no such table: ", 0) == 0)
        return DbError(ora::kTableMissing, "table or view does not exist (" + m.substr(15) + ")");
    if (m.rfind("no such column: ", 0) == 0)
        return DbError(ora::kInvalidIdentifier, "\"" + m.substr(16) + "\": invalid identifier");
    if (m.rfind("UNIQUE constraint failed", 0) == 0 || m.rfind("PRIMARY KEY", 0) == 0)
        return DbError(ora::kUniqueViolated, "unique constraint (" + m.substr(m.find(':') + 2) + ") violated");
    if (m.rfind("NOT NULL constraint failed: ", 0) == 0)
        return DbError(ora::kCannotInsertNull, "cannot insert NULL into (" + m.substr(28) + ")");
    if (m.rfind("FOREIGN KEY constraint failed", 0) == 0)
        return DbError(2291, "integrity constraint violated - parent key not found");
    if (m.rfind("CHECK constraint failed", 0) == 0) return DbError(2290, "check constraint violated");
    // Extended result codes are switched on in openHandle, so the low byte has to be taken to
    // compare with a primary code.
    if ((rc & 0xff) == SQLITE_AUTH || m == "not authorized" || m.find("is prohibited") != std::string::npos)
        return DbError(1031, "insufficient privileges");
    // The engine's own limits on a statement's size: typed SQL can reach them.
    for (const char* limit :
         {"parser stack overflow", "Expression tree is too large", "too many terms", "too many SQL variables",
          "too many arguments on function", "too many columns", "pattern too complex", "too many FROM clause terms"})
        if (m.find(limit) != std::string::npos)
            return DbError(ora::kInvalidSql, "invalid SQL statement: too complex (" + m + ")");
    if ((rc & 0xff) == SQLITE_TOOBIG) return DbError(1489, "result of string concatenation is too long (" + m + ")");
    if ((rc & 0xff) == SQLITE_NOMEM) return DbError(4030, "out of process memory (" + m + ")");
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return DbError(54, "resource busy (" + m + ")");
    if (m.find("syntax error") != std::string::npos || m.find("incomplete input") != std::string::npos)
        return DbError(ora::kInvalidSql, "invalid SQL statement (" + m + ")");
    // An unrecognised message keeps its text under the internal-error code.
    return DbError(ora::kInternal, m);
}

// ---- Params ----

Params::Params(std::initializer_list<std::pair<std::string, Value>> items) {
    for (const auto& [n, v] : items) set(n, v);
}

void Params::set(std::string_view name, Value value) {
    std::string k = strip(name);
    // The index stored is the place the new item is about to take. A repeated name replaces the
    // value in place, so the first position is kept and the last value wins.
    auto [it, added] = index_.try_emplace(k, items_.size());
    if (!added) {
        items_[it->second].second = std::move(value);
        return;
    }
    items_.emplace_back(std::move(k), std::move(value));
}

const Value* Params::find(std::string_view name) const {
    auto it = index_.find(strip(name));
    return it == index_.end() ? nullptr : &items_[it->second].second;
}

// ---- statements ----

struct StatementImpl {
    // A plain pointer: the connection has to outlive its statements and cursors.
    Connection::Impl* conn = nullptr;
    std::string sql;
    // Shared with the connection's cache, so clearing the cache leaves a translation in use alive.
    std::shared_ptr<const Translation> tr;
    sqlite3_stmt* stmt = nullptr;
    std::vector<Value> values;
    // Runs parallel to values and to the translation's parameters. It tells a parameter bound to
    // null from one that was not bound.
    std::vector<bool> bound;
    std::unordered_map<std::string, size_t> paramIndex;  // filled on the first bind by name
    // cursor
    bool open = false;
    bool described = false;
    std::vector<std::string> colNames;
    std::vector<OracleType> colTypes;

    ~StatementImpl() {
        if (stmt) sqlite3_finalize(stmt);
    }

    // DML on the second-writer file's tables runs on the own handle there.
    sqlite3* handle() const { return tr->kind == Translation::Kind::Dml && tr->sideTable ? conn->side : conn->db; }

    void prepareSqlite() {
        // Preparing happens once; a translation without SQL text, such as one with nothing for
        // SQLite to run, is left alone.
        if (stmt || tr->sql.empty()) return;
        int rc = sqlite3_prepare_v3(handle(), tr->sql.c_str(), static_cast<int>(tr->sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            DbError e = errorFromSqlite(rc, sqlite3_errmsg(handle()));
            stmt = nullptr;
            throw e;
        }
    }

    void reset() {
        if (stmt) {
            // Resetting ends the statement's hold on its read snapshot but keeps it compiled for
            // the next run.
            sqlite3_reset(stmt);
        }
        open = false;
    }

    void applyBinds() {
        prepareSqlite();
        // SQLite refuses to bind to a statement that is still in the middle of a run, so it is
        // reset first.
        sqlite3_reset(stmt);
        for (size_t i = 0; i < tr->params.size(); ++i) {
            if (!bound[i]) throw DbError(ora::kNotAllBound, "not all variables bound (:" + tr->params[i] + ")");
            // SQLite numbers parameters from 1, the vectors from 0.
            bindValue(stmt, static_cast<int>(i + 1), values[i]);
        }
        // Each run takes a fresh number from the connection's counter. nextvalInRow keeps its row
        // state under an execution number, so a new run does not continue the rows of the last
        // one.
        if (tr->executionParam) sqlite3_bind_int64(stmt, tr->executionParam, ++conn->executions);
    }

    // Hands the binds to a block by name. Unbound ones are left out, so the block reports them if
    // it uses them.
    Params asParams() const {
        Params p;
        for (size_t i = 0; i < tr->params.size(); ++i)
            if (bound[i]) p.set(tr->params[i], values[i]);
        return p;
    }

    void describe() {
        if (described) return;
        int n = sqlite3_column_count(stmt);
        colNames.resize(static_cast<size_t>(n));
        colTypes.resize(static_cast<size_t>(n));
        // The translation's names and types are trusted only if their number matches what SQLite
        // returns; otherwise names come from SQLite in upper case.
        const bool useTranslation = static_cast<int>(tr->columns.size()) == n;
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(stmt, i);
            colNames[static_cast<size_t>(i)] =
                useTranslation ? tr->columns[static_cast<size_t>(i)].name : sql::upper(name ? name : "");
            OracleType t;
            if (useTranslation) t = tr->columns[static_cast<size_t>(i)].type;
            if (!t.isKnown()) {
                // SQLite gives a declared type just for columns taken straight from a table. For
                // an expression it is null and the type stays unknown.
                const char* decl = sqlite3_column_decltype(stmt, i);
                if (decl) t = OracleType::parse(decl);
            }
            colTypes[static_cast<size_t>(i)] = t;
        }
        described = true;
    }

    bool step() {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) {
            open = false;
            // Reset at the end of the rows, not when the cursor is destroyed, so a fully read
            // cursor stops holding its snapshot at once.
            sqlite3_reset(stmt);
            return false;
        }
        // Built before the reset, because a later call on the handle may replace its message.
        DbError e = errorFromSqlite(rc, sqlite3_errmsg(handle()));
        sqlite3_reset(stmt);
        open = false;
        throw e;
    }
};

namespace {
std::shared_ptr<StatementImpl> need(const std::shared_ptr<StatementImpl>& p) {
    if (!p) throw DbError(ora::kInvalidSql, "statement not prepared");
    return p;
}
}  // namespace

const std::vector<std::string>& Statement::paramNames() const { return need(impl_)->tr->params; }

void Statement::bind(std::string_view name, const Value& value) {
    auto& s = *need(impl_);
    std::string k = strip(name);
    // Left empty when the statement has no parameters, in which case any name falls through to the
    // error.
    if (s.paramIndex.empty())
        for (size_t i = 0; i < s.tr->params.size(); ++i) s.paramIndex.emplace(s.tr->params[i], i);
    if (auto it = s.paramIndex.find(k); it != s.paramIndex.end()) {
        s.values[it->second] = value;
        s.bound[it->second] = true;
        return;
    }
    // Binding one name is strict, unlike binding a whole Params, where names the statement lacks
    // are ignored.
    throw DbError(1036, "illegal variable name/number (:" + k + ")");
}

void Statement::bind(int position, const Value& value) {
    auto& s = *need(impl_);
    if (position < 1 || position > static_cast<int>(s.values.size()))
        throw DbError(1036, "illegal variable name/number (" + std::to_string(position) + ")");
    s.values[static_cast<size_t>(position - 1)] = value;
    s.bound[static_cast<size_t>(position - 1)] = true;
}

void Statement::bind(const Params& params) {
    auto& s = *need(impl_);
    // For a small set a lookup per parameter is cheaper than building a map. On both paths a
    // parameter without a value in the set keeps what was bound earlier.
    if (params.items().size() <= 8) {
        for (size_t i = 0; i < s.tr->params.size(); ++i)
            if (const Value* v = params.find(s.tr->params[i])) {
                s.values[i] = *v;
                s.bound[i] = true;
            }
        return;
    }
    // Many binds: by name through a map, never every name against every other.
    std::unordered_map<std::string_view, size_t> index;
    // The views point into the translation's names, which stay alive for the call. Names in Params
    // were normalised by set, so they compare directly.
    for (size_t i = 0; i < s.tr->params.size(); ++i) index.emplace(s.tr->params[i], i);
    for (const auto& [name, value] : params.items())
        if (auto it = index.find(name); it != index.end()) {
            s.values[it->second] = value;
            s.bound[it->second] = true;
        }
}

void Statement::clearBindings() {
    auto& s = *need(impl_);
    // SQLite's own bindings are left alone: applyBinds writes them again and refuses a parameter
    // that is not marked as bound.
    std::fill(s.bound.begin(), s.bound.end(), false);
    std::fill(s.values.begin(), s.values.end(), Value());
}

bool Statement::isQuery() const { return need(impl_)->tr->kind == Translation::Kind::Query; }
bool Statement::isBlock() const { return need(impl_)->tr->kind == Translation::Kind::Block; }
const std::string& Statement::sql() const { return need(impl_)->sql; }
const std::string& Statement::translatedSql() const { return need(impl_)->tr->sql; }

std::int64_t Statement::execute() {
    auto& s = *need(impl_);
    auto& c = *s.conn;
    using K = Translation::Kind;
    // These kinds have no SQLite statement to step, so they finish here and the rest go on below.
    switch (s.tr->kind) {
        case K::Empty:
            return 0;
        case K::Commit:
            c.commitWork();
            return 0;
        case K::Rollback:
            c.rollbackWork();
            return 0;
        case K::Block:
            // The block interpreter works on the original text and translates the pieces itself.
            return c.runBlock(s.sql, s.asParams());
        case K::CreateSequence:
            c.createSequence(s.tr->sequence, s.tr->sequenceStart, s.tr->sequenceIncrement);
            return 0;
        case K::DropSequence:
            c.dropSequence(s.tr->sequence);
            return 0;
        case K::Query:
        case K::Dml:
        case K::Ddl:
            break;
    }
    // Running a statement again ends the cursor that is open on it.
    if (s.open) s.reset();
    // Side-file writes skip this, so logging does not have to wait for the main file's write lock.
    if (s.handle() == c.db) c.lockForWriting();
    s.applyBinds();
    auto run = [&]() -> std::int64_t {
        // Steps to the end, because stopping at a returned row would leave the statement
        // unfinished. Rows produced on the way are discarded.
        while (s.step()) {
        }
        return s.tr->kind == K::Dml ? sqlite3_changes64(s.handle()) : 0;
    };
    // A statement on the second-writer file commits on its own.
    std::int64_t changes = s.handle() == c.side ? run() : c.guarded(run);
    // Reading the tables again lets the next translation see the changed schema.
    if (s.tr->kind == K::Ddl) {
        // A schema change invalidates every prepared statement and translation.
        c.reloadCatalog();
    }
    return changes;
}

Cursor Statement::open() {
    auto& s = *need(impl_);
    if (s.tr->kind != Translation::Kind::Query) throw DbError(ora::kInvalidSql, "the statement is not a query");
    if (s.open) s.reset();
    // Reads take the pending write lock too; see lockForWriting for why it must come before the
    // first read.
    s.conn->lockForWriting();
    s.applyBinds();
    // Has to follow applyBinds, which makes sure the statement is compiled.
    s.describe();
    s.open = true;
    // The cursor starts before the first row and shares the StatementImpl, so the Statement object
    // may go away first.
    return Cursor(impl_);
}

// ---- cursor ----

Cursor::Cursor(std::shared_ptr<StatementImpl> impl) : impl_(std::move(impl)) {}
Cursor::Cursor(Cursor&&) noexcept = default;
Cursor& Cursor::operator=(Cursor&&) noexcept = default;
Cursor::~Cursor() { close(); }

bool Cursor::next() {
    // Stays false after the last row, after an error and after close.
    if (!impl_ || !impl_->open) return false;
    return impl_->step();
}

bool Cursor::isOpen() const { return impl_ && impl_->open; }

int Cursor::columnCount() const { return impl_ ? static_cast<int>(impl_->colNames.size()) : 0; }

// Needs a cursor that has not been closed or moved from. Names stay readable after the last row,
// since only close lets the statement go. A bad index throws std::out_of_range.
const std::string& Cursor::columnName(int index) const { return impl_->colNames.at(static_cast<size_t>(index)); }

int Cursor::columnIndex(std::string_view name) const {
    if (!impl_) return -1;
    // An exact match wins over one that ignores case, so names that differ only in case can be
    // told apart. The result is -1 if neither pass finds one.
    for (size_t i = 0; i < impl_->colNames.size(); ++i)
        if (impl_->colNames[i] == name) return static_cast<int>(i);
    std::string u = sql::upper(name);
    for (size_t i = 0; i < impl_->colNames.size(); ++i)
        if (sql::upper(impl_->colNames[i]) == u) return static_cast<int>(i);
    return -1;
}

const OracleType& Cursor::columnType(int index) const { return impl_->colTypes.at(static_cast<size_t>(index)); }

Value Cursor::value(int index) const {
    // Running past the last row closes the result, so reading then fails here instead of returning
    // stale data. The caller has to have had true from next first.
    if (!impl_ || !impl_->open) throw DbError(1002, "fetch out of sequence");
    if (index < 0 || index >= columnCount()) throw DbError(ora::kInvalidIdentifier, "column index out of range");
    return readValue(impl_->stmt, index, impl_->colTypes[static_cast<size_t>(index)]);
}

// Gives the raw statement just while a result is open, and null otherwise.
sqlite3_stmt* CursorAccess::statement(const Cursor& c) { return c.impl_ && c.impl_->open ? c.impl_->stmt : nullptr; }

Value Cursor::value(std::string_view name) const {
    int i = columnIndex(name);
    if (i < 0) throw DbError(ora::kInvalidIdentifier, "\"" + sql::upper(name) + "\": invalid identifier");
    return value(i);
}

void Cursor::close() {
    // The reset ends the read even if the Statement still shares the implementation; dropping the
    // pointer alone would not.
    if (impl_ && impl_->open) impl_->reset();
    impl_.reset();
}

// ---- connection ----

Connection::Impl::~Impl() {
    // The _v2 close tolerates statements not yet finalised and frees the handle after the last of
    // them.
    if (db) sqlite3_close_v2(db);
    if (side) sqlite3_close_v2(side);
}

void Connection::Impl::fail(int rc, sqlite3* handle) {
    throw errorFromSqlite(rc, sqlite3_errmsg(handle ? handle : db));
}

void Connection::Impl::exec(const char* sqlText) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sqlText, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The message is copied into the error before SQLite's buffer is freed.
        DbError e = errorFromSqlite(rc, err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        throw e;
    }
}

void Connection::Impl::beginUnit(const char* sqlText) {
    // Autocommit being on means sqlText starts the transaction. A savepoint inside a running one
    // leaves the pending flag as it is.
    const bool starts = sqlite3_get_autocommit(db) != 0;
    exec(sqlText);
    if (starts) writeLockPending = true;
}

// Takes the main file's write lock before the transaction's first read. A WAL transaction that has
// read and then wants to write is turned away as busy if another connection committed in between,
// and waiting does not cure that. The UPDATE matches no row, yet starts a write transaction.
void Connection::Impl::lockForWriting() {
    if (!writeLockPending) return;
    writeLockPending = false;
    // The transaction may have ended since the flag was set, and then there is nothing to lock.
    if (sqlite3_get_autocommit(db)) return;
    // Not BEGIN IMMEDIATE: that locks the attached second-writer file too,
    // and the autonomous writers there must never wait for this connection.
    Trusted lockOnly(*this);  // writes nothing: allowed to every user
    exec("UPDATE DUAL SET DUMMY = DUMMY WHERE 0");
}

void Connection::Impl::ensureRoutines() {
    // The generation number makes this cheap enough to call for each statement.
    unsigned g = Routines::generation();
    if (g == registeredRoutineGen) return;
    // Every registered routine becomes an SQL function under its flattened name.
    for (const auto& name : Routines::names()) {
        std::string flat = name;
        // A dot cannot stand in a plain SQL function name, so A.B.C is registered as A$B$C. Both
        // handles get it, because statements run on either.
        std::replace(flat.begin(), flat.end(), '.', '$');
        registerRoutine(db, flat, this);
        registerRoutine(side, flat, this);
    }
    registeredRoutineGen = g;
}

std::shared_ptr<const Translation> Connection::Impl::translation(std::string_view sqlText) {
    ensureRoutines();
    // A translation depends on the tables and on the routines, so a change in either empties the
    // cache.
    if (cacheCatalogGen != catalog.generation() || cacheRoutineGen != Routines::generation()) {
        cache.clear();
        cacheCatalogGen = catalog.generation();
        cacheRoutineGen = Routines::generation();
    }
    auto it = cache.find(std::string(sqlText));
    if (it != cache.end()) return it->second;
    auto tr = std::make_shared<const Translation>(translate(sqlText, catalog));
    // A simple bound for programs that build many different texts: the whole cache is dropped, and
    // statements in use keep their own reference.
    if (cache.size() > 4096) cache.clear();
    cache.emplace(std::string(sqlText), tr);
    return tr;
}

void Connection::Impl::reloadCatalog() {
    catalog.clearTables();
    // Both schemas are visible from the main handle once the side file is attached.
    for (const char* schema : {"main", "korva_side"}) {
        sqlite3_stmt* st = nullptr;
        std::string q = std::string("SELECT name FROM ") + schema + ".sqlite_schema WHERE type IN ('table','view')";
        if (sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr) != SQLITE_OK) continue;
        std::vector<std::string> tables;
        while (sqlite3_step(st) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // Names are collected and the query closed first, because st is used again for each
        // table's columns.
        sqlite3_finalize(st);
        for (const auto& t : tables) {
            TableInfo info;
            info.name = sql::upper(t);
            std::string p = std::string("PRAGMA ") + schema + ".table_info(\"" + t + "\")";
            if (sqlite3_prepare_v2(db, p.c_str(), -1, &st, nullptr) != SQLITE_OK) continue;
            while (sqlite3_step(st) == SQLITE_ROW) {
                // Columns 1 and 2 of table_info are the column's name and its declared type.
                const char* cn = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                const char* ct = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                info.columns.push_back({cn ? cn : "", OracleType::parse(ct ? ct : "")});
            }
            sqlite3_finalize(st);
            catalog.setTable(std::move(info));
        }
    }
    catalog.touch();
}

void Connection::Impl::commitWork() {
    if (!sqlite3_get_autocommit(db)) {
        // Only a transaction that already writes the main file records them: never a wait at commit.
        if (!handedOut.empty() && sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE) {
            // Marks are written inside the same transaction as the rows that use the values, so
            // both are stored or neither. checkPairing reads them at the next opening.
            Trusted bookkeeping(*this);
            sqlite3_stmt* st = nullptr;
            // The mark moves only in the direction of the step. With step 1 and a mark of 10, 12
            // replaces it and 8 does not; with step -1, 8 replaces it and 12 does not.
            const char* q =
                "INSERT INTO KORVA_SEQUENCE_MARK (NAME, HIGH) VALUES (?1, ?2) ON CONFLICT (NAME) DO UPDATE SET "
                "HIGH = CASE WHEN (excluded.HIGH > HIGH) = (?3 > 0) THEN excluded.HIGH ELSE HIGH END";
            if (sqlite3_prepare_v2(db, q, -1, &st, nullptr) == SQLITE_OK) {
                for (const auto& [name, mark] : handedOut) {
                    sqlite3_reset(st);
                    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_int64(st, 2, mark.first);
                    sqlite3_bind_int64(st, 3, mark.second);
                    sqlite3_step(st);
                }
            }
            sqlite3_finalize(st);
        }
        handedOut.clear();
        exec("COMMIT");
    }
    // Also cleared when no transaction was open, so old values do not reach a later commit.
    handedOut.clear();
    explicitTx = false;
}

void Connection::Impl::rollbackWork() {
    // No stored row uses these values, so no mark is needed. The sequences themselves do not go
    // back, because their steps were committed in the side file.
    handedOut.clear();
    if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
    explicitTx = false;
}

// ---- sequences: kept in the second-writer file, each value committed at once ----

namespace {
// Finalises on each way out, including the throws; finalising null does nothing.
struct SideStmt {
    sqlite3_stmt* s = nullptr;
    ~SideStmt() { sqlite3_finalize(s); }
};
}  // namespace

// Runs on the side handle, outside the caller's transaction, so a value stays used even if that
// transaction rolls back. Normally a row at 5 with step 1 becomes 6 and returns 6 - 1 = 5. An
// ended sequence holds text, so the UPDATE no longer matches it.
std::int64_t Connection::Impl::nextval(const std::string& qualified) {
    std::string name = sql::upper(qualified);
    SideStmt st;
    // A step past the 64-bit range would turn the value into a float that
    // never moves again. The last value is handed out and the row keeps it
    // as text ('E' and the value), which ends the sequence: one statement,
    // so no other workstation can slip in between.
    const char* q =
        "UPDATE KORVA_SEQUENCE SET NEXT_VALUE = CASE WHEN "
        "(INCREMENT_BY < 0 OR NEXT_VALUE <= 9223372036854775807 - INCREMENT_BY) AND "
        "(INCREMENT_BY > 0 OR NEXT_VALUE >= (-9223372036854775807 - 1) - INCREMENT_BY) "
        "THEN NEXT_VALUE + INCREMENT_BY ELSE 'E' || NEXT_VALUE END "
        "WHERE NAME = ?1 AND typeof(NEXT_VALUE) = 'integer' "
        "RETURNING CASE WHEN typeof(NEXT_VALUE) = 'integer' THEN NEXT_VALUE - INCREMENT_BY "
        "ELSE CAST(substr(NEXT_VALUE, 2) AS INTEGER) END, INCREMENT_BY";
    if (sqlite3_prepare_v2(side, q, -1, &st.s, nullptr) != SQLITE_OK) fail(SQLITE_ERROR, side);
    sqlite3_bind_text(st.s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) {
        std::int64_t v = sqlite3_column_int64(st.s, 0), step = sqlite3_column_int64(st.s, 1);
        // The statement has to run to its end for its change to be committed before the value is
        // used.
        while (sqlite3_step(st.s) == SQLITE_ROW) {
        }
        currval[name] = v;
        // Remembered for commitWork, which has marks to write only when the main handle is in a
        // transaction.
        if (!sqlite3_get_autocommit(db)) handedOut[name] = {v, step};
        return v;
    }
    if (rc != SQLITE_DONE) fail(rc, side);
    // No row was updated: the name is either missing or its sequence has ended. This query tells
    // which, so the right error is raised.
    SideStmt ex;
    if (sqlite3_prepare_v2(side, "SELECT 1 FROM KORVA_SEQUENCE WHERE NAME = ?1", -1, &ex.s, nullptr) != SQLITE_OK)
        fail(SQLITE_ERROR, side);
    sqlite3_bind_text(ex.s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(ex.s) == SQLITE_ROW)
        throw DbError(8004, "sequence " + name + ".NEXTVAL exceeds MAXVALUE and cannot be instantiated");
    throw DbError(ora::kSequenceMissing, "sequence does not exist (" + name + ")");
}

// Each NEXTVAL reference of a statement has its number; the row moves on
// when a reference that already read the current value reads again. So every
// reference of one row sees one value, in whatever order SQLite evaluates them.
// (A reference that a row skips, inside a CASE branch not taken, does not end
// the row: the next row's first reference starts it.)
std::int64_t Connection::Impl::nextvalInRow(const std::string& qualified, int reference, std::int64_t execution) {
    if (reference < 0) reference = 0;
    auto key = std::make_pair(execution, sql::upper(qualified));
    auto it = rowSequences.find(key);
    if (it == rowSequences.end()) {
        // Keep the state of the last executions only (cursors still open).
        while (rowSequences.size() >= 64) rowSequences.erase(rowSequences.begin());
        it = rowSequences.emplace(key, RowSequence{}).first;
    }
    RowSequence& r = it->second;
    const size_t ref = static_cast<size_t>(reference);
    if (r.seen.size() <= ref) r.seen.resize(ref + 1, false);
    // With two references, row one has reference 0 fetch, say, 5 and reference 1 reuse it. In row
    // two reference 0 is already marked, so it fetches 6 and clears the marks, and reference 1
    // then reads 6.
    if (r.seen[ref] || std::find(r.seen.begin(), r.seen.end(), true) == r.seen.end()) {
        r.value = nextval(qualified);
        std::fill(r.seen.begin(), r.seen.end(), false);
    }
    r.seen[ref] = true;
    currval[key.second] = r.value;
    return r.value;
}

// Answers from this connection's memory, so values taken by other connections do not show.
std::int64_t Connection::Impl::currvalOf(const std::string& qualified) {
    auto it = currval.find(sql::upper(qualified));
    if (it == currval.end())
        throw DbError(8002, "sequence " + sql::upper(qualified) + ".CURRVAL is not yet defined in this session");
    return it->second;
}

void Connection::Impl::createSequence(const std::string& qualified, std::int64_t start, std::int64_t increment) {
    SideStmt st;
    if (sqlite3_prepare_v2(side, "INSERT INTO KORVA_SEQUENCE (NAME, NEXT_VALUE, INCREMENT_BY) VALUES (?1, ?2, ?3)", -1,
                           &st.s, nullptr) != SQLITE_OK)
        fail(SQLITE_ERROR, side);
    sqlite3_bind_text(st.s, 1, sql::upper(qualified).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st.s, 2, start);
    sqlite3_bind_int64(st.s, 3, increment);
    int rc = sqlite3_step(st.s);
    if (rc == SQLITE_CONSTRAINT)
        throw DbError(955, "name is already used by an existing object (" + sql::upper(qualified) + ")");
    if (rc != SQLITE_DONE) fail(rc, side);
    // A sequence made again starts where it says, whatever the old one had handed out.
    SideStmt mark;
    // If the old mark stayed, it could lie beyond the new start, and checkPairing would then
    // refuse the files at the next opening.
    Trusted bookkeeping(*this);
    if (sqlite3_prepare_v2(db, "DELETE FROM KORVA_SEQUENCE_MARK WHERE NAME = ?1", -1, &mark.s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(mark.s, 1, sql::upper(qualified).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(mark.s);
    }
}

void Connection::Impl::dropSequence(const std::string& qualified) {
    SideStmt st;
    if (sqlite3_prepare_v2(side, "DELETE FROM KORVA_SEQUENCE WHERE NAME = ?1", -1, &st.s, nullptr) != SQLITE_OK)
        fail(SQLITE_ERROR, side);
    sqlite3_bind_text(st.s, 1, sql::upper(qualified).c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_DONE) fail(SQLITE_ERROR, side);
    // A DELETE that matches nothing succeeds in SQLite, so the count of changes shows that the
    // name was unknown. A mark left behind does no harm: checkPairing joins marks to existing
    // sequences.
    if (sqlite3_changes(side) == 0)
        throw DbError(ora::kSequenceMissing, "sequence does not exist (" + sql::upper(qualified) + ")");
}

// ---- opening ----

namespace {

// Does what Impl::exec does for a bare handle, which the opening steps need for both files.
void execOn(sqlite3* h, const char* q) {
    char* err = nullptr;
    int rc = sqlite3_exec(h, q, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        DbError e = errorFromSqlite(rc, err ? err : sqlite3_errmsg(h));
        sqlite3_free(err);
        throw e;
    }
}

sqlite3* openHandle(const std::string& path) {
    // The files hold password hashes: created for their owner only (SQLite
    // gives its -wal and -shm files the same mode).
    if (int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    sqlite3* h = nullptr;
    // NOMUTEX leaves out SQLite's own locking on the handle, so two threads must not use one
    // connection at the same time.
    int rc =
        sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. It holds the message and still
        // has to be closed.
        DbError e(12154, "cannot open the database " + path + " (" + (h ? sqlite3_errmsg(h) : "out of memory") + ")");
        sqlite3_close_v2(h);
        throw e;
    }
    sqlite3_extended_result_codes(h, 1);
    // Waits up to five seconds for another connection's lock before reporting busy; setBusyTimeout
    // changes it later.
    sqlite3_busy_timeout(h, 5000);
    // In Oracle a double-quoted word is always a name: an unknown one must be an
    // error, never silently read as a text literal.
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    return h;
}

DateTime systemClock() { return DateTime::fromQDateTime(QDateTime::currentDateTime()); }

// Gives -1 when the file cannot be examined, so a test for 0 or less covers both missing and
// empty.
std::int64_t fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

bool isWal(sqlite3* h) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA main.journal_mode", -1, &st, nullptr);
    const bool wal = st && sqlite3_step(st) == SQLITE_ROW &&
                     std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "wal";
    sqlite3_finalize(st);
    return wal;
}

// DUAL with its row, the users with the schema owner, their public list.
bool fullySetUp(sqlite3* h) {
    sqlite3_stmt* st = nullptr;
    const char* q =
        "SELECT (SELECT COUNT(*) FROM sqlite_schema WHERE name IN ('DUAL', 'KORVA_DB_USER', 'ALL_USERS', "
        "'KORVA_PAIR', 'KORVA_SEQUENCE_MARK')) = 5 AND EXISTS (SELECT 1 FROM KORVA_PAIR) "
        "AND EXISTS (SELECT 1 FROM DUAL) AND EXISTS (SELECT 1 FROM KORVA_DB_USER WHERE USERNAME = 'KORVA')";
    // If one of the tables it reads is missing, the query does not even compile, which also means
    // the setup is incomplete.
    if (sqlite3_prepare_v2(h, q, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    const bool ok = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
    sqlite3_finalize(st);
    return ok;
}

// An error, no row and a null all give an empty string, which the callers here take as "not
// there".
std::string textOf(sqlite3* h, const char* q) {
    sqlite3_stmt* st = nullptr;
    std::string r;
    if (sqlite3_prepare_v2(h, q, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_text(st, 0))
        r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return r;
}

[[noreturn]] void sideFileForeign(const std::string& sidePath, const std::string& why) {
    throw DbError(1122, "o arquivo auxiliar do banco de dados (sequências e registro de auditoria) " + sidePath + " " +
                            why +
                            ". Restaure o banco e o arquivo auxiliar da mesma cópia de segurança; com ele as "
                            "sequências repetiriam chaves já gravadas.");
}

// The main file and its side file carry the same random token from the day
// they were made; the main file also keeps the highest value each sequence
// had handed out when a transaction committed. A side file that is another
// database's, or older than the keys stored, is refused before any save
// could fail on a repeated key.
void checkPairing(sqlite3* db, const std::string& sidePath) {
    const bool sideHasTable = !textOf(db, "SELECT 1 FROM korva_side.sqlite_schema WHERE name = 'KORVA_PAIR'").empty();
    std::string mine = textOf(db, "SELECT TOKEN FROM main.KORVA_PAIR");
    const std::string theirs = sideHasTable ? textOf(db, "SELECT TOKEN FROM korva_side.KORVA_PAIR") : std::string();
    // Both have to be empty. A token on one side alone falls through to the comparison below and
    // is refused.
    if (mine.empty() && theirs.empty()) {
        // Made now, or made before the files were paired: pair them.
        mine = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        const std::string q = "INSERT INTO main.KORVA_PAIR (TOKEN) VALUES (" + sql::quoteLiteral(mine) +
                              "); INSERT INTO korva_side.KORVA_PAIR (TOKEN) VALUES (" + sql::quoteLiteral(mine) + ")";
        execOn(db, q.c_str());
        return;
    }
    if (mine != theirs) sideFileForeign(sidePath, "pertence a outro banco de dados");
    // With a mark of 120 and step 1, a matching side file stands at 121 or more. One that stands
    // at 100 would hand out 100 to 120 again. Ended sequences hold text and are left out.
    if (!textOf(db,
                "SELECT m.NAME FROM KORVA_SEQUENCE_MARK m JOIN korva_side.KORVA_SEQUENCE s ON s.NAME = m.NAME "
                "WHERE typeof(s.NEXT_VALUE) = 'integer' AND CASE WHEN s.INCREMENT_BY > 0 THEN s.NEXT_VALUE <= m.HIGH "
                "ELSE s.NEXT_VALUE >= m.HIGH END LIMIT 1")
             .empty())
        sideFileForeign(sidePath, "é mais antigo que o banco (sequências abaixo das chaves já gravadas)");
}

[[noreturn]] void sideFileLost(const std::string& sidePath) {
    throw DbError(
        1157,
        "o arquivo auxiliar do banco de dados (sequências e registro de auditoria) está ausente ou vazio: " + sidePath +
            ". Restaure-o da cópia de segurança junto com o banco; sem ele as sequências "
            "recomeçariam abaixo das chaves já gravadas.");
}

}  // namespace

// Opens both files without a login and leaves the connection as the schema owner. The order
// matters: file sizes are read before the handles create anything, tables exist before the pairing
// check reads them, and the authorizers come last.
std::unique_ptr<Connection> Connection::openAsOwner(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->sidePath = path + ".side";
    impl->clock = systemClock;
    const bool existing = fileSize(path) > 0;
    // Checked before openHandle, which would create an empty side file and hide that it was
    // missing.
    if (existing && fileSize(impl->sidePath) <= 0) sideFileLost(impl->sidePath);
    impl->db = openHandle(path);
    impl->side = openHandle(impl->sidePath);
    if (existing) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(impl->side, "SELECT 1 FROM sqlite_schema WHERE name = 'KORVA_SEQUENCE'", -1, &st, nullptr);
        const bool hasSequences = st && sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        // A side file that has content but no sequence table counts as lost as well; creating the
        // table anew would restart the sequences.
        if (!hasSequences) sideFileLost(impl->sidePath);
    }
    // The translator needs to know these names to mark statements that belong on the side handle.
    for (const auto& t : sideTableNames()) impl->catalog.addSideTable(t);
    // A database already set up is only read here: opening and logging in
    // never wait for a workstation that holds a write transaction.
    const bool ready = existing && isWal(impl->side) && isWal(impl->db) && fullySetUp(impl->db);
    if (!ready) {
        execOn(impl->side, "PRAGMA journal_mode=WAL");
        execOn(impl->side,
               "CREATE TABLE IF NOT EXISTS KORVA_SEQUENCE (NAME TEXT PRIMARY KEY, NEXT_VALUE INTEGER NOT NULL, "
               "INCREMENT_BY INTEGER NOT NULL)");
        execOn(impl->db, "PRAGMA journal_mode=WAL");
    }
    // LIKE tells upper from lower case in Oracle, while SQLite by default does not for ASCII
    // letters.
    execOn(impl->db, "PRAGMA case_sensitive_like=ON");
    // Room for the pages a register reads again on every sort and filter
    // (32 MiB at most, taken only as pages are read): rereads come from
    // memory instead of a system call per page.
    execOn(impl->db, "PRAGMA cache_size=-32768");
    // SQLite leaves foreign keys unchecked unless each connection asks for it.
    execOn(impl->db, "PRAGMA foreign_keys=ON");
    {
        std::string attach = "ATTACH DATABASE " + sql::quoteLiteral(impl->sidePath) + " AS korva_side";
        execOn(impl->db, attach.c_str());
    }
    // The journal mode belongs to each file, so the attached one is set separately.
    if (!ready) execOn(impl->db, "PRAGMA korva_side.journal_mode=WAL");
    {
        // The own handle on the second-writer file reads the main file's tables too.
        std::string attach = "ATTACH DATABASE " + sql::quoteLiteral(impl->path) + " AS korva_main";
        execOn(impl->side, attach.c_str());
        execOn(impl->side, "PRAGMA case_sensitive_like=ON");
    }
    registerFunctions(impl->db, impl.get());
    registerFunctions(impl->side, impl.get());
    // The one-row DUAL, the users and their public list.
    if (!ready)
        execOn(impl->db,
               "CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1));"
               "INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL);"
               "CREATE TABLE IF NOT EXISTS KORVA_DB_USER (USER_ID INTEGER PRIMARY KEY, USERNAME VARCHAR2(128) NOT NULL "
               "UNIQUE,"
               " SALT BLOB, HASH BLOB, ITERATIONS INTEGER, CREATED DATE);"
               "CREATE VIEW IF NOT EXISTS ALL_USERS AS SELECT USERNAME, USER_ID, CREATED FROM KORVA_DB_USER;"
               "CREATE TABLE IF NOT EXISTS KORVA_SEQUENCE_MARK (NAME TEXT PRIMARY KEY, HIGH INTEGER NOT NULL);"
               "CREATE TABLE IF NOT EXISTS KORVA_PAIR (TOKEN TEXT NOT NULL);"
               "CREATE TABLE IF NOT EXISTS korva_side.KORVA_PAIR (TOKEN TEXT NOT NULL);");
    // Needs the side file attached and the pairing tables created, so it cannot come earlier.
    checkPairing(impl->db, impl->sidePath);
    auto conn = std::unique_ptr<Connection>(new Connection(std::move(impl)));
    Impl& c = *conn->impl_;
    c.reloadCatalog();
    // The schema owner exists from the start, without a password.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c.db, "SELECT USER_ID FROM KORVA_DB_USER WHERE USERNAME = 'KORVA'", -1, &st, nullptr);
    // In a database already set up the row is there, since fullySetUp asks for it, and opening
    // stays free of writes.
    if (sqlite3_step(st) == SQLITE_ROW) {
        c.userId = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    } else {
        sqlite3_finalize(st);
        std::string ins = "INSERT INTO KORVA_DB_USER (USERNAME, ITERATIONS, CREATED) VALUES ('KORVA', 0, " +
                          std::to_string(c.clock().serial()) + ")";
        c.exec(ins.c_str());
        c.userId = sqlite3_last_insert_rowid(c.db);
    }
    c.user = "KORVA";
    // Installed after the setup, which writes KORVA_DB_USER; the authorizer refuses that unless
    // the connection is marked as trusted.
    installAuthorizer(c.db, &c, true);
    installAuthorizer(c.side, &c, false);
    return conn;
}

std::unique_ptr<Connection> Connection::open(const std::string& path, const std::string& user,
                                             const std::string& password) {
    // The connection has to exist before the login can be checked against the user table inside
    // it. On failure the exception destroys it; on success the owner's identity is replaced.
    auto conn = openAsOwner(path);
    std::int64_t id = Users::verify(*conn, user, password);
    if (id == 0) throw DbError(ora::kBadLogin, "invalid username/password; logon denied");
    conn->impl_->user = sql::upper(user);
    conn->impl_->userId = id;
    return conn;
}

Connection::Connection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    // Code that holds just the Impl, such as the block interpreter, reaches the public methods
    // through this pointer.
    impl_->self = this;
    std::lock_guard lock(registryMutex());
    live().insert(this);
}

Connection::~Connection() {
    {
        // Leaves both registries before anything is torn down, so other threads can no longer look
        // it up. The whole map is searched because one connection may have several names.
        std::lock_guard lock(registryMutex());
        live().erase(this);
        for (auto it = names().begin(); it != names().end();) {
            if (it->second == this)
                it = names().erase(it);
            else
                ++it;
        }
    }
    // Uncommitted work is dropped. Errors are ignored, since a destructor must not throw.
    if (impl_ && impl_->db && !sqlite3_get_autocommit(impl_->db))
        sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
}

Connection* Connection::fromHandle(void* handle) {
    std::lock_guard lock(registryMutex());
    auto* c = static_cast<Connection*>(handle);
    // The pointer is compared with the live set and not dereferenced, so an outdated handle gives
    // null.
    return live().count(c) ? c : nullptr;
}

void Connection::registerName(std::string_view name, Connection* connection) {
    std::lock_guard lock(registryMutex());
    // A name already taken moves to the new connection; passing null removes it.
    if (connection)
        names()[key(name)] = connection;
    else
        names().erase(key(name));
}

void Connection::unregisterName(std::string_view name) {
    std::lock_guard lock(registryMutex());
    names().erase(key(name));
}

Connection* Connection::byName(std::string_view name) {
    std::lock_guard lock(registryMutex());
    auto it = names().find(key(name));
    return it == names().end() ? nullptr : it->second;
}

std::set<std::string>& Connection::sideTableRegistry() {
    static std::set<std::string> s{"KORVA.LOG_KORVA", "KORVA_MAT.INTEGRACAO_LOG"};
    return s;
}

void Connection::declareSideTable(std::string_view qualifiedName) {
    std::lock_guard lock(registryMutex());
    // openAsOwner copies this list once, so a table has to be declared before the connection that
    // uses it is opened.
    sideTableRegistry().insert(sql::upper(qualifiedName));
}

std::vector<std::string> Connection::sideTableNames() {
    std::lock_guard lock(registryMutex());
    return {sideTableRegistry().begin(), sideTableRegistry().end()};
}

Statement Connection::prepare(std::string_view sqlText) {
    auto s = std::make_shared<StatementImpl>();
    s->conn = impl_.get();
    s->sql = std::string(sqlText);
    s->tr = impl_->translation(sqlText);
    s->values.resize(s->tr->params.size());
    s->bound.assign(s->tr->params.size(), false);
    // Preparing here makes a bad statement fail at once instead of at its first run. DDL waits
    // until it is executed.
    if (!s->tr->sql.empty() && s->tr->kind != Translation::Kind::Ddl) s->prepareSqlite();
    return Statement(std::move(s));
}

std::int64_t Connection::execute(std::string_view sqlText, const Params& params) {
    Statement st = prepare(sqlText);
    st.bind(params);
    return st.execute();
}

Cursor Connection::query(std::string_view sqlText, const Params& params) {
    Statement st = prepare(sqlText);
    st.bind(params);
    // The cursor keeps the statement's implementation alive after the local Statement is gone.
    return st.open();
}

Value Connection::queryValue(std::string_view sqlText, const Params& params) {
    Cursor c = query(sqlText, params);
    // No row gives an empty Value, not an error.
    if (!c.next()) return {};
    return c.value(0);
}

void Connection::startTransaction() {
    if (impl_->explicitTx) throw DbError(ora::kInternal, "a transaction is already active");
    // SQLite may be in a transaction that was not started here. BEGIN inside it would fail, so
    // that work is committed first.
    if (!sqlite3_get_autocommit(impl_->db)) impl_->exec("COMMIT");
    impl_->beginUnit("BEGIN");
    impl_->explicitTx = true;
}

void Connection::commit() { impl_->commitWork(); }
void Connection::rollback() { impl_->rollbackWork(); }
// Reports just what startTransaction began; SQLite may be in a transaction of its own while this
// is false.
bool Connection::inTransaction() const { return impl_->explicitTx; }

const std::string& Connection::user() const { return impl_->user; }
std::int64_t Connection::userId() const { return impl_->userId; }
bool Connection::checkLogin(std::string_view user, std::string_view password) {
    return Users::verify(*this, user, password) != 0;
}

int Connection::busyTimeout() const { return impl_->busyMs; }

void Connection::restrictWrites(bool noInsert, bool noUpdate, bool noDelete) {
    // SQLite asks the authorizer while it compiles a statement, so set these before preparing the
    // statements they should affect.
    impl_->noInsert = noInsert;
    impl_->noUpdate = noUpdate;
    impl_->noDelete = noDelete;
}

namespace {

bool same(const char* a, const char* b) { return a && sqlite3_stricmp(a, b) == 0; }

// The main file is called "main" on its own handle and "korva_main" on the side handle, so the
// callback is compiled once for each.
template <bool MainIsMain>
int authorize(void* data, int action, const char* a, const char* b, const char* dbName, const char*) {
    const auto* c = static_cast<const Connection::Impl*>(data);
    // Internal work such as the sequence marks passes without checks while the flag is set.
    if (c->trusted) return SQLITE_OK;
    const bool users = same(a, "KORVA_DB_USER");
    const bool mainFile = same(dbName, MainIsMain ? "main" : "korva_main");
    switch (action) {
        case SQLITE_READ:
            // These columns can be read only in trusted mode; the rest of the user table stays
            // readable.
            if (users && (same(b, "SALT") || same(b, "HASH") || same(b, "ITERATIONS"))) return SQLITE_DENY;
            return SQLITE_OK;
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
            if (users) return SQLITE_DENY;
            // The write limits concern tables of the main file. SQLite reports schema changes as
            // writes to its sqlite_ tables, so those are let through, as are writes to the side
            // file.
            if (!mainFile || (a && sqlite3_strnicmp(a, "sqlite_", 7) == 0)) return SQLITE_OK;
            if ((action == SQLITE_INSERT && c->noInsert) || (action == SQLITE_UPDATE && c->noUpdate) ||
                (action == SQLITE_DELETE && c->noDelete))
                return SQLITE_DENY;
            return SQLITE_OK;
        default:
            return SQLITE_OK;
    }
}

}  // namespace

void installAuthorizer(sqlite3* db, Connection::Impl* impl, bool mainIsMain) {
    // SQLite keeps impl as callback data, so it has to stay valid as long as the handle is used.
    sqlite3_set_authorizer(db, mainIsMain ? authorize<true> : authorize<false>, impl);
}

void Connection::setBusyTimeout(int milliseconds) {
    impl_->busyMs = milliseconds;
    // Both handles wait for locks on their own, so both need the new limit.
    sqlite3_busy_timeout(impl_->db, milliseconds);
    sqlite3_busy_timeout(impl_->side, milliseconds);
}

// An empty function brings the system clock back, so now() can call the clock without checking it.
void Connection::setClock(std::function<DateTime()> clock) { impl_->clock = clock ? std::move(clock) : systemClock; }
DateTime Connection::now() const { return impl_->clock(); }

Value Connection::packageVariable(std::string_view qualifiedName) const {
    // A variable that was not set reads as an empty Value. The values belong to this connection
    // and a rollback does not restore them.
    auto it = impl_->packageVars.find(sql::upper(qualifiedName));
    return it == impl_->packageVars.end() ? Value() : it->second;
}

void Connection::setPackageVariable(std::string_view qualifiedName, Value value) {
    impl_->packageVars[sql::upper(qualifiedName)] = std::move(value);
}

const std::string& Connection::path() const { return impl_->path; }

}  // namespace korva::db
