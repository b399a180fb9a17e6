#pragma once
// What the host program does with its database: create it (schema, error
// texts, demo data), bring an older one up to date, log a user in and hand
// the connection parameters over to the module.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/Connection.h"

namespace korva::hostdb {

// The demo database under the user's data folder (AppDataLocation).
std::string defaultDatabasePath();
// True for a file that exists and is not empty.
bool databaseExists(const std::string& path);

// Creates a new database at `path` (its folder too) with the schema, the error
// texts and the demo data; the demo users get `demoPassword`, which is stored
// only as a salted hash. Refuses an empty password and an existing file.
// The database is built under a temporary name beside `path` and moved into
// place (its side file first) only when complete: a run killed or failing
// half-way leaves no database behind that a later start would take as made.
void createDemoDatabase(const std::string& path, const std::string& demoPassword);

// Tests only: called with the temporary path once the demo data is in,
// before the files move into place; a throw stands for a run that fails there.
void setCreationHookForTests(std::function<void(const std::string&)> hook);

// Adds what a database made by an older build lacks (tables, columns,
// sequences, views, error texts).
void upgradeDatabase(const std::string& path);

// Opens the database as `user`: ORA-01017 on a wrong user or password. The
// connection is ready for the module: private tables created, NLS set and
// `company` made the current company (KORVA.PKG_KORVA.SET_EMPRESA).
std::unique_ptr<db::Connection> login(const std::string& path, const std::string& user, const std::string& password,
                                      std::int64_t company);

// One connection parameter handed to the module.
struct SessionParameter {
    std::string name;  // "LANGUAGE", "USER NAME", ...
    std::string value;
};

// Replaces the connection's "*BDE*" rows of korva.korva_session by one row per
// parameter ("*BDE*" + name, value, position from 1), in the connection's
// private table only.
void writeHandOver(db::Connection& connection, const std::vector<SessionParameter>& parameters);

}  // namespace korva::hostdb
