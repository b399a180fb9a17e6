#pragma once
// Oracle SQL to SQLite. Pure text work over a catalog of declared tables;
// the connection caches one Translation per SQL text.
//
// Names: a table of a known schema is flattened into one database as
// "SCHEMA$TABLE" (KORVA_PEC.ORDEM_COMPRA_GADO -> "KORVA_PEC$ORDEM_COMPRA_GADO");
// a stored routine as "SCHEMA$PACKAGE$MEMBER". Schema names hold no "$", so
// the first "$" splits them back without ambiguity.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/OracleType.h"

namespace korva::db {

struct ColumnInfo {
    std::string name;  // upper case, or as quoted
    OracleType type;
};

struct TableInfo {
    std::string name;  // flattened, upper case
    std::vector<ColumnInfo> columns;
    const ColumnInfo* find(std::string_view column) const;  // upper-case name
};

// What the translator knows of the database: schemas, declared tables and
// which tables live in the second-writer file.
class Catalog {
public:
    Catalog();

    bool isSchema(std::string_view upperName) const { return schemas_.count(std::string(upperName)) != 0; }
    void addSchema(std::string_view name);
    const std::set<std::string>& schemas() const { return schemas_; }

    // Flattened name of SCHEMA.NAME ("KORVA.DUAL" is DUAL).
    static std::string flatten(std::string_view schema, std::string_view name);

    void setTable(TableInfo table);
    void clearTables() { tables_.clear(); }
    const TableInfo* table(std::string_view flatUpperName) const;

    // Qualified names (upper case) of the tables kept in the second-writer file.
    void addSideTable(std::string_view qualifiedName);
    bool isSideTable(std::string_view flatUpperName) const;

    unsigned generation() const { return generation_; }
    void touch() { ++generation_; }

private:
    std::set<std::string> schemas_;
    std::unordered_map<std::string, TableInfo> tables_;
    std::set<std::string> sideTables_;  // flattened
    unsigned generation_ = 1;
};

struct Translation {
    enum class Kind {
        Query,  // returns rows
        Dml,    // INSERT / UPDATE / DELETE / MERGE
        Ddl,    // CREATE / DROP / ALTER of tables, views, indexes
        Block,  // BEGIN ... END; (run by the block interpreter)
        Commit,
        Rollback,
        CreateSequence,
        DropSequence,
        Empty,  // only blanks and comments
    };
    Kind kind = Kind::Empty;
    std::string sql;                  // SQLite text (empty for blocks and sequences)
    std::vector<std::string> params;  // bind names by SQLite parameter number - 1
    // Result columns of a query as far as the translator can tell (names and
    // declared types); empty when a "*" could not be resolved.
    std::vector<ColumnInfo> columns;
    // Sequence DDL.
    std::string sequence;  // qualified, upper case
    std::int64_t sequenceStart = 1;
    std::int64_t sequenceIncrement = 1;
    // CREATE TABLE goes to the second-writer file; DML on one of its tables
    // runs on the connection's own handle on that file, in a short
    // transaction of its own.
    bool sideTable = false;
    // SQLite parameter number the connection binds to a new execution id each
    // time the statement runs (NEXTVAL once per row); 0 when unused.
    int executionParam = 0;
};

// Translates one statement or block. Throws DbError (ORA-00900 naming the
// construct) for what it cannot translate faithfully.
Translation translate(std::string_view oracleSql, const Catalog& catalog);

}  // namespace korva::db
