#pragma once
// Internals shared by the connection, its functions and the block interpreter.
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/Connection.h"
#include "db/SqlTranslator.h"

namespace korva::db {

struct Connection::Impl {
    Connection* self = nullptr;
    sqlite3* db = nullptr;    // main file with the second-writer file attached as korva_side
    sqlite3* side = nullptr;  // own handle on the second-writer file: sequences commit on their own
    int busyMs = 5000;
    // Rights below the windows: writes to the main file this user may not
    // make (ORA-01031), and the password hashes no statement reads unless
    // the login path (or schema maintenance) runs it (`trusted` > 0).
    bool noInsert = false, noUpdate = false, noDelete = false;
    int trusted = 0;
    struct Trusted {
        explicit Trusted(Impl& impl) : i(impl) { ++i.trusted; }
        ~Trusted() { --i.trusted; }
        Trusted(const Trusted&) = delete;
        Trusted& operator=(const Trusted&) = delete;
        Impl& i;
    };
    std::string path;
    std::string sidePath;
    std::string user = "KORVA";
    std::int64_t userId = 0;
    std::function<DateTime()> clock;
    std::map<std::string, Value> packageVars;
    std::map<std::string, std::int64_t> currval;
    // Values handed out in the open transaction (name -> value, step): the
    // commit records them in the main file, so an older side file restored
    // under it shows (its sequences behind the stored keys).
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> handedOut;
    // NEXTVAL once per row: per execution and sequence, the value of the
    // current row and which references have read it.
    struct RowSequence {
        std::int64_t value = 0;
        std::vector<bool> seen;
    };
    std::map<std::pair<std::int64_t, std::string>, RowSequence> rowSequences;
    std::int64_t executions = 0;
    Catalog catalog;
    unsigned cacheCatalogGen = 0;
    unsigned cacheRoutineGen = 0;
    unsigned registeredRoutineGen = 0;
    std::unordered_map<std::string, std::shared_ptr<const Translation>> cache;
    bool explicitTx = false;
    int savepointSeq = 0;
    int blockDepth = 0;

    ~Impl();

    std::shared_ptr<const Translation> translation(std::string_view sql);
    void ensureRoutines();
    void reloadCatalog();
    void exec(const char* sql);  // plain SQLite, throws DbError
    // Runs `sql` ("BEGIN", "SAVEPOINT x"). When that starts a transaction, its
    // first statement on the main file takes the main file's write lock
    // before anything else (waiting up to the busy time-out), so a
    // transaction that reads before it writes never fails half-way because
    // another workstation wrote meanwhile. A transaction that only writes the
    // second-writer file (on its own handle) never takes it.
    void beginUnit(const char* sql);
    void lockForWriting();
    bool writeLockPending = false;
    [[noreturn]] void fail(int rc, sqlite3* handle = nullptr);

    // Runs fn inside a savepoint when a transaction or block is open, so a
    // failure undoes only this statement.
    template <class F>
    auto guarded(F&& fn) -> decltype(fn());

    std::int64_t nextval(const std::string& qualified);
    std::int64_t nextvalInRow(const std::string& qualified, int reference, std::int64_t execution);
    std::int64_t currvalOf(const std::string& qualified);
    void createSequence(const std::string& qualified, std::int64_t start, std::int64_t increment);
    void dropSequence(const std::string& qualified);

    // Block interpreter entry (Block.cpp).
    std::int64_t runBlock(const std::string& text, const Params& params);
    // Commit/rollback requested by SQL text (inside or outside blocks).
    void commitWork();
    void rollbackWork();
};

// Converts SQLite's error text to a DbError ("ORA-nnnnn: ..." texts from our
// functions keep their code).
DbError errorFromSqlite(int rc, const char* message);

// Registers the korva_* SQL functions on a handle (Functions.cpp).
void registerFunctions(sqlite3* db, Connection::Impl* impl);
// The rights check on a handle; `mainName` is what the handle calls the main file.
void installAuthorizer(sqlite3* db, Connection::Impl* impl, bool mainIsMain);
void registerRoutine(sqlite3* db, const std::string& flatName, Connection::Impl* impl);

// The SQLite statement behind an open cursor, for readers inside this library
// that store values without building a Value each (the dataset's fetch).
struct CursorAccess {
    static sqlite3_stmt* statement(const Cursor& c);
};

// Values to and from SQLite.
void bindValue(sqlite3_stmt* stmt, int index, const Value& v);
Value readValue(sqlite3_stmt* stmt, int index, const OracleType& type);
Value fromSqlite(sqlite3_value* v);
void resultValue(sqlite3_context* ctx, const Value& v);

template <class F>
auto Connection::Impl::guarded(F&& fn) -> decltype(fn()) {
    if (!explicitTx && blockDepth == 0) return fn();
    const std::string name = "korva_s" + std::to_string(++savepointSeq);
    exec(("SAVEPOINT " + name).c_str());
    try {
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            exec(("RELEASE " + name).c_str());
        } else {
            auto r = fn();
            exec(("RELEASE " + name).c_str());
            return r;
        }
    } catch (...) {
        // The savepoint is gone when the statement itself ended the transaction.
        if (!sqlite3_get_autocommit(db)) {
            sqlite3_exec(db, ("ROLLBACK TO " + name).c_str(), nullptr, nullptr, nullptr);
            sqlite3_exec(db, ("RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
        }
        throw;
    }
}

}  // namespace korva::db
