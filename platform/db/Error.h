#pragma once
// The one exception type for database errors: an ORA-style code and text.
// what() gives "ORA-01476: divisor is equal to zero".
#include <stdexcept>
#include <string>

namespace korva::db {

class DbError : public std::runtime_error {
public:
    // code: the ORA number (1476 for ORA-01476); text: the message after the code.
    DbError(int code, std::string text);

    int code() const { return code_; }
    const std::string& text() const { return text_; }

    // "ORA-01476: divisor is equal to zero"
    static std::string format(int code, const std::string& text);

private:
    int code_;
    std::string text_;
};

// Codes used by the layer itself.
namespace ora {
inline constexpr int kUniqueViolated = 1;       // unique constraint violated
inline constexpr int kInvalidSql = 900;         // invalid SQL statement / unsupported construct
inline constexpr int kTableMissing = 942;       // table or view does not exist
inline constexpr int kInvalidIdentifier = 904;  // invalid identifier
inline constexpr int kNotAllBound = 1008;       // not all variables bound
inline constexpr int kBadLogin = 1017;          // invalid username/password
inline constexpr int kCannotInsertNull = 1400;  // cannot insert NULL
inline constexpr int kOverflow = 1426;          // numeric overflow
inline constexpr int kPrecision = 1438;         // value larger than specified precision allowed for this column
inline constexpr int kDivisorZero = 1476;       // divisor is equal to zero
inline constexpr int kInvalidNumber = 1722;     // invalid number
inline constexpr int kDateFormat = 1821;        // date format not recognized
inline constexpr int kDateMismatch = 1861;      // literal does not match format string
inline constexpr int kSequenceMissing = 2289;   // sequence does not exist
inline constexpr int kValueTooLarge = 12899;    // value too large for column
inline constexpr int kUnknownRoutine = 6550;    // PL/SQL: identifier must be declared
inline constexpr int kUnhandledUserException = 6510;
inline constexpr int kInternal = 600;  // anything the engine reports otherwise
}  // namespace ora

}  // namespace korva::db
