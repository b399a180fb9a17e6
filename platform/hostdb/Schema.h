#pragma once
// The stand-in database's schema: every table, column, sequence, index and
// view, with Oracle types, one .sql file per schema under schema/ (embedded
// as Qt resources) and executed through the db layer's translator.
//
// To add a table or a column in a later issue: edit the schema's .sql file
// (add a CREATE TABLE, or a column line to an existing CREATE TABLE) and, for
// a new schema file, list it in schema/schema.qrc and kSchemaFiles. Existing
// databases pick the change up on their next opening (ensureSchema adds the
// missing objects and columns). Tables that must survive a rollback of the
// main work go into sideTables() in Schema.cpp; tables private to one
// connection go into session.sql.
#include <string>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::hostdb {

// Declares the tables kept in the second-writer file. Must run before the
// first connection is opened (the host and the tests call it first).
void declareSideTables();

// Creates what the database lacks: tables, columns of existing tables,
// sequences, indexes and views. Cheap enough to run on every opening.
void ensureSchema(db::Connection& owner);

// Creates the connection's private tables (the hand-over table, scratch IN
// lists, accounting inconsistencies) in memory: their rows are seen by no
// other connection and never written to the database files.
void openSession(db::Connection& connection);

// The statements of one schema file (resource name, e.g. "korva_pec.sql").
std::vector<std::string> schemaStatements(const std::string& file);
// The schema files in creation order (without session.sql).
const std::vector<std::string>& schemaFiles();

}  // namespace korva::hostdb
