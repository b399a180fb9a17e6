#pragma once
// Reference rows every database needs (error texts, system settings) and the
// demo data that lets a new user walk one order through its whole road.
#include <string>

namespace korva::db {
class Connection;
}

namespace korva::hostdb {

// Portuguese texts of the common server errors and the one settings row;
// adds only what is missing.
void ensureReferenceData(db::Connection& owner);

// Companies, production lines, users with their rights and approval
// permissions, species, ranchers with their properties, and purchase orders
// in every status. The demo users (ANA, BRUNO, CARLA) get `password`.
void fillDemoData(db::Connection& owner, const std::string& password);

}  // namespace korva::hostdb
