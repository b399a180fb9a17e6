#pragma once
// The stand-in's database users: names in upper case, passwords kept only as
// salted PBKDF2-HMAC-SHA256 hashes. ALL_USERS (USERNAME, USER_ID, CREATED)
// lists them; USER and UID give the connected one.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korva::db {

class Connection;

struct UserInfo {
    std::int64_t id = 0;
    std::string name;
};

class Users {
public:
    // Creates a user (name upper-cased); returns its id. Throws ORA-01920
    // when the name is taken. Runs on the given connection (the owner's).
    static std::int64_t create(Connection& connection, std::string_view name, std::string_view password);
    static void setPassword(Connection& connection, std::string_view name, std::string_view password);
    static void drop(Connection& connection, std::string_view name);
    // The user's id when the password matches, 0 otherwise.
    static std::int64_t verify(Connection& connection, std::string_view name, std::string_view password);
    static std::vector<UserInfo> list(Connection& connection);

    // Key derivation parameters (written in each user row, so they can grow;
    // a login with fewer stored iterations rewrites the hash at the current
    // count). Stored counts outside [kMinIterations, kMaxIterations] are no
    // login: a tampered row can neither weaken nor stall the check.
    static constexpr int kIterations = 600000;
    static constexpr int kMinIterations = 1000;
    static constexpr int kMaxIterations = 5000000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kHashBytes = 32;

    // Tests only: the count new hashes get (and an unknown user's decoy
    // costs), so suites that create many users stay fast. Clamped to
    // [kMinIterations, kIterations]; production never calls it.
    static void setIterationsForTests(int iterations);
    static int iterations();
};

}  // namespace korva::db
