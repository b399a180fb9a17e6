#pragma once
// The database connection: Oracle SQL in, translated to SQLite at prepare
// time (cached per text), named binds, typed result cursors, transactions
// with a savepoint per statement, anonymous blocks and stored routines.
//
//   auto conn = Connection::open(path, "ANA", "secret");
//   Connection::registerName("Data_Base", conn.get());
//   Cursor c = conn->query("SELECT * FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :id", {{"ID", 5}});
//   while (c.next()) use(c.value("PESO"));
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/Error.h"
#include "db/OracleType.h"
#include "db/Value.h"

namespace korva::db {

class Connection;
struct StatementImpl;

// Bind values by name (matched without regard to case, with or without the
// leading colon; positional binds are named "1", "2", ...).
class Params {
public:
    Params() = default;
    Params(std::initializer_list<std::pair<std::string, Value>> items);

    void set(std::string_view name, Value value);
    const Value* find(std::string_view name) const;
    bool empty() const { return items_.empty(); }
    const std::vector<std::pair<std::string, Value>>& items() const { return items_; }

private:
    std::vector<std::pair<std::string, Value>> items_;
    // Name -> position in items_, so many binds cost linear time.
    std::unordered_map<std::string, size_t> index_;
};

// Rows of an open query. Move-only; closes the statement when destroyed or
// when the rows run out.
class Cursor {
public:
    Cursor() = default;
    Cursor(Cursor&&) noexcept;
    Cursor& operator=(Cursor&&) noexcept;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    ~Cursor();

    // Advances to the next row; false at the end (the cursor is then closed).
    bool next();
    bool isOpen() const;

    int columnCount() const;
    // Result names: unquoted names in upper case, quoted aliases as written.
    const std::string& columnName(int index) const;
    // -1 when absent; matched without regard to case.
    int columnIndex(std::string_view name) const;
    // Declared Oracle type (from the schema, or inferred for expressions);
    // Kind::Unknown when neither tells.
    const OracleType& columnType(int index) const;

    // Typed value of the current row (after next() returned true).
    Value value(int index) const;
    // Throws DbError ORA-00904 when no column has that name.
    Value value(std::string_view name) const;

    void close();

private:
    friend class Statement;
    friend struct CursorAccess;  // bulk readers inside this library (ConnectionImpl.h)
    explicit Cursor(std::shared_ptr<StatementImpl> impl);
    std::shared_ptr<StatementImpl> impl_;
};

// A prepared statement. Copies share the same prepared statement.
class Statement {
public:
    Statement() = default;

    // Names of the bind markers in order of first appearance, upper case
    // ("ID_LOTE_ABATE", "1").
    const std::vector<std::string>& paramNames() const;
    void bind(std::string_view name, const Value& value);
    void bind(int position, const Value& value);  // 1-based, by order of first appearance
    void bind(const Params& params);
    void clearBindings();

    // Runs a statement that returns no rows (or a block); the number of rows
    // inserted, changed or deleted.
    std::int64_t execute();
    // Runs a query and returns its rows.
    Cursor open();

    bool isQuery() const;
    bool isBlock() const;
    const std::string& sql() const;
    // The SQLite text (empty for blocks); for tests and diagnostics.
    const std::string& translatedSql() const;

private:
    friend class Connection;
    explicit Statement(std::shared_ptr<StatementImpl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<StatementImpl> impl_;
};

class Connection {
public:
    // Opens an existing database as a user whose password is checked.
    // Throws ORA-01017 on a wrong user or password.
    static std::unique_ptr<Connection> open(const std::string& path, const std::string& user,
                                            const std::string& password);
    // Opens, creating when missing, as the schema owner KORVA without a
    // password: for the host that creates the database and for tests.
    // New files are readable by their owner only. An existing database whose
    // second-writer file (`path`.side: sequences and audit log) is missing or
    // empty is refused (ORA-01157): recreating it would restart every
    // sequence below keys already stored.
    static std::unique_ptr<Connection> openAsOwner(const std::string& path);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The handle the host passes through a void* and its way back. fromHandle
    // returns nullptr for anything that is not a live connection.
    void* handle() { return this; }
    static Connection* fromHandle(void* handle);

    // Named connections ("Data_Base"), found by any letter case. Registering
    // does not take ownership; a connection unregisters itself when destroyed.
    static void registerName(std::string_view name, Connection* connection);
    static void unregisterName(std::string_view name);
    static Connection* byName(std::string_view name);

    Statement prepare(std::string_view sql);
    std::int64_t execute(std::string_view sql, const Params& params = {});
    Cursor query(std::string_view sql, const Params& params = {});
    // First column of the first row; Null when there is no row.
    Value queryValue(std::string_view sql, const Params& params = {});

    // Explicit transactions. Outside one, every statement (and every block)
    // commits on its own. Inside one, a failing statement rolls back only
    // itself. A COMMIT or ROLLBACK inside a block ends the transaction.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // The connected database user (upper case) and its numeric id.
    const std::string& user() const;
    std::int64_t userId() const;
    // Checks a user's password against this database (re-login dialogs).
    bool checkLogin(std::string_view user, std::string_view password);

    // How long a statement waits for another workstation's write lock before
    // ORA-00054 (5 s unless set).
    // The user's rights, enforced below the windows: the writes refused on
    // this connection's main file from now on (ORA-01031).
    void restrictWrites(bool noInsert, bool noUpdate, bool noDelete);
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const;

    // SYSDATE comes from this clock; tests set their own.
    void setClock(std::function<DateTime()> clock);
    DateTime now() const;

    // Package variables of this connection, by qualified name in any case
    // ("korva.pkg_korva.v_empresa").
    Value packageVariable(std::string_view qualifiedName) const;
    void setPackageVariable(std::string_view qualifiedName, Value value);

    const std::string& path() const;

    // Tables kept in the second-writer file (qualified names, e.g. the
    // integration and audit logs): declared before the database is opened
    // and the tables created. KORVA.LOG_KORVA and KORVA_MAT.INTEGRACAO_LOG
    // are there from the start.
    static void declareSideTable(std::string_view qualifiedName);
    static std::vector<std::string> sideTableNames();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    explicit Connection(std::unique_ptr<Impl> impl);
    static std::set<std::string>& sideTableRegistry();
    std::unique_ptr<Impl> impl_;
};

}  // namespace korva::db
