// The korva_* SQL functions: Oracle's built-ins under the fixed NLS profile,
// and the bridge from SQL to the registered C++ routines.
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

#include "db/ConnectionImpl.h"
#include "db/OracleFormat.h"
#include "db/Routines.h"

namespace korva::db {

// ---- values ----

void bindValue(sqlite3_stmt* stmt, int i, const Value& v) {
    // The type held by the Value picks the SQLite storage class. Dates go in as their serial
    // number, so they compare and sort as plain numbers in SQL.
    switch (v.type()) {
        case ValueType::Null:
            sqlite3_bind_null(stmt, i);
            break;
        case ValueType::Integer:
            sqlite3_bind_int64(stmt, i, v.intValue());
            break;
        case ValueType::Float:
            sqlite3_bind_double(stmt, i, oracle::decimal15(v.floatValue()));
            break;
        case ValueType::Money: {
            // raw() counts in steps of 1/kScale. A whole amount is bound as an integer, which
            // readValue turns back into Money without passing through a double: 12 goes in as the
            // integer 12, 12.5 as the double 12.5.
            auto raw = v.moneyValue().raw();
            if (raw % korva::Money::kScale == 0)
                sqlite3_bind_int64(stmt, i, raw / korva::Money::kScale);
            else
                sqlite3_bind_double(stmt, i, v.moneyValue().toDouble());
            break;
        }
        case ValueType::Text:
            // Oracle: the empty string is NULL.
            if (v.textValue().empty())
                sqlite3_bind_null(stmt, i);
            else
                sqlite3_bind_text(stmt, i, v.textValue().data(), static_cast<int>(v.textValue().size()),
                                  SQLITE_TRANSIENT);
            break;
        case ValueType::DateTime:
            sqlite3_bind_double(stmt, i, v.dateTimeValue().serial());
            break;
        case ValueType::Blob: {
            const Blob& b = v.toBlob();
            // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns, so the Value
            // need not live until the statement is stepped.
            sqlite3_bind_blob(stmt, i, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

namespace {

// Below 9.0e15, just under 2^53, a double holds every whole number exactly, so callers may cast to
// a 64-bit integer without loss. NaN and infinity fail the first test and are never cast.
bool integral(double d) { return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15; }

DateTime secondsOf(double serial) {
    // Oracle DATE keeps whole seconds.
    DateTime d = DateTime::fromSerial(serial);
    // A serial is a double, so a time on the full second can come back a millisecond short;
    // rounding to the nearest second keeps it where truncation would lose one. Integer division
    // cuts toward zero, hence the mirrored negative branch: 1499 ms gives 1 s, 1500 gives 2, -1500
    // gives -2.
    std::int64_t ms = d.msecs();
    std::int64_t s = ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000);
    return DateTime::fromMsecs(s * 1000);
}

}  // namespace

// SQLite lets a column hold any storage class, so two things decide here: the declared type says
// what the caller expects, and the stored class says how to get there. Cases the declared type
// does not settle fall through to the second switch.
Value readValue(sqlite3_stmt* st, int i, const OracleType& type) {
    const int t = sqlite3_column_type(st, i);
    if (t == SQLITE_NULL) return {};
    // The text is fetched before its length because fetching may convert the value, and the byte
    // count must be that of the converted form. Passing the length also keeps any embedded zero
    // bytes.
    auto text = [&] {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
    };
    auto number = [&]() -> double {
        if (t == SQLITE_TEXT) {
            auto n = textToNumber(text());
            if (!n) throw DbError(ora::kInvalidNumber, "invalid number");
            return *n;
        }
        return sqlite3_column_double(st, i);
    };
    switch (type.valueType()) {
        case ValueType::Integer: {
            if (t == SQLITE_INTEGER) return Value(static_cast<long long>(sqlite3_column_int64(st, i)));
            // A fraction found in an integer column is handed back as a float, not cut: 3.0
            // becomes the integer 3, 2.5 stays 2.5.
            double d = number();
            if (integral(d)) return Value(static_cast<long long>(d));
            return Value(d);
        }
        case ValueType::Money: {
            // Counterpart of the whole amounts bindValue stores as integers; other storage goes
            // through a double.
            if (t == SQLITE_INTEGER) return Value(moneyFromUnits(sqlite3_column_int64(st, i)));
            return Value(moneyFromDouble(number()));
        }
        case ValueType::Float: {
            if (t == SQLITE_INTEGER) return Value(static_cast<long long>(sqlite3_column_int64(st, i)));
            double d = number();
            // In a NUMBER column a whole double comes back as an integer, 5.0 as 5. Other floating
            // types keep the double, unless SQLite stored an integer, which the first line of this
            // case returns as it is.
            if (type.kind == OracleType::Kind::Number && integral(d)) return Value(static_cast<long long>(d));
            return Value(d);
        }
        case ValueType::DateTime:
            if (t == SQLITE_TEXT) return Value(Value(text()).toDateTime());
            return Value(secondsOf(sqlite3_column_double(st, i)));
        case ValueType::Text:
            if (t == SQLITE_INTEGER) return Value(std::to_string(sqlite3_column_int64(st, i)));
            if (t == SQLITE_FLOAT) return Value(numberToText(sqlite3_column_double(st, i)));
            break;
        default:
            break;
    }
    // Reached for text and blobs in text columns and for declared types not handled above: the
    // storage class alone decides.
    switch (t) {
        case SQLITE_INTEGER:
            return Value(static_cast<long long>(sqlite3_column_int64(st, i)));
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(st, i));
        case SQLITE_BLOB: {
            auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, i));
            // A zero-length blob yields a null pointer and zero bytes, which makes an empty Blob.
            return Value(Blob(p, p + sqlite3_column_bytes(st, i)));
        }
        default:
            return Value(text());
    }
}

// Arguments of an SQL function carry no declared type, so a routine receives a date as its serial
// in a float, and money as an integer or a float; the routine has to convert them itself.
Value fromSqlite(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return Value(static_cast<long long>(sqlite3_value_int64(v)));
        case SQLITE_FLOAT:
            return Value(sqlite3_value_double(v));
        case SQLITE_BLOB: {
            auto* p = static_cast<const std::uint8_t*>(sqlite3_value_blob(v));
            return Value(Blob(p, p + sqlite3_value_bytes(v)));
        }
        default: {
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return Value(std::string(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v))));
        }
    }
}

// The way back from a routine to SQL, with the same rules as bindValue except for Money, which
// leaves as a double even when whole. SQL comparisons do not see the difference, since 12.0 equals
// 12.
void resultValue(sqlite3_context* ctx, const Value& v) {
    switch (v.type()) {
        case ValueType::Null:
            sqlite3_result_null(ctx);
            break;
        case ValueType::Integer:
            sqlite3_result_int64(ctx, v.intValue());
            break;
        case ValueType::Float:
            sqlite3_result_double(ctx, oracle::decimal15(v.floatValue()));
            break;
        case ValueType::Money:
            sqlite3_result_double(ctx, v.moneyValue().toDouble());
            break;
        case ValueType::Text:
            if (v.textValue().empty())
                sqlite3_result_null(ctx);
            else
                sqlite3_result_text(ctx, v.textValue().data(), static_cast<int>(v.textValue().size()),
                                    SQLITE_TRANSIENT);
            break;
        case ValueType::DateTime:
            sqlite3_result_double(ctx, v.dateTimeValue().serial());
            break;
        case ValueType::Blob: {
            const Blob& b = v.toBlob();
            sqlite3_result_blob(ctx, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

namespace {

using Impl = Connection::Impl;

// Valid only in the scalar functions that registerFunctions sets up with the Impl as user data.
// The aggregates are registered with a null pointer and routines with a RoutineData.
Impl* implOf(sqlite3_context* c) { return static_cast<Impl*>(sqlite3_user_data(c)); }

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }
bool isText(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_TEXT; }

// Numbers take the form numberToText gives them, so concatenation and one-argument TO_CHAR print
// alike. A NULL reads as an empty string here; a caller that must tell the two apart tests for
// NULL first.
std::string textOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return std::to_string(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return numberToText(sqlite3_value_double(v));
        default: {
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return std::string(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v)));
        }
    }
}

// A NULL would read as 0, so callers rule it out beforehand. Text that is no number raises
// ORA-01722 instead of counting as 0, which is what SQLite's own conversion would make of it.
double numberOf(sqlite3_value* v) {
    if (isText(v)) {
        auto n = textToNumber(textOf(v));
        if (!n) throw DbError(ora::kInvalidNumber, "invalid number");
        return *n;
    }
    return sqlite3_value_double(v);
}

// Text is read in the one fixed day-first format; anything else is taken as a serial and brought
// to whole seconds.
DateTime dateOf(sqlite3_value* v, Impl* impl) {
    if (isText(v)) return oracle::parseDate(textOf(v), "DD/MM/YYYY HH24:MI:SS", impl->clock());
    return secondsOf(sqlite3_value_double(v));
}

// Text results end up here so that an empty one becomes NULL: TRIM of a string of blanks gives
// NULL, not ''.
void resultText(sqlite3_context* c, const std::string& s) {
    if (s.empty())
        sqlite3_result_null(c);
    else
        sqlite3_result_text(c, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void resultQString(sqlite3_context* c, const QString& s) { resultText(c, s.toStdString()); }

// Every computed number leaves as the decimal it stands for; whole ones as integers.
void resultNumber(sqlite3_context* c, double d) {
    // The value is cleaned before the test for wholeness, so a result that misses a whole number
    // only by binary noise still leaves as an integer.
    d = oracle::decimal15(d);
    if (integral(d))
        sqlite3_result_int64(c, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(c, d);
}

QString qtext(sqlite3_value* v) { return QString::fromStdString(textOf(v)); }

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

// Wraps a function body so a DbError becomes the SQL error "ORA-nnnnn: text".
template <void (*Body)(sqlite3_context*, int, sqlite3_value**)>
void guard(sqlite3_context* c, int n, sqlite3_value** a) {
    // A C++ exception must not unwind through SQLite's C frames, so each one is turned into an SQL
    // error here. DbError is caught first because it is also a std::exception and would otherwise
    // lose its own code to ORA-00600.
    try {
        Body(c, n, a);
    } catch (const DbError& e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const std::exception& e) {
        sqlite3_result_error(c, DbError::format(ora::kInternal, e.what()).c_str(), -1);
    }
}

// Any NULL argument gives NULL (most of Oracle's functions).
bool anyNull(int n, sqlite3_value** a, sqlite3_context* c) {
    // Sets the NULL result itself, so on true the caller just returns.
    for (int i = 0; i < n; ++i)
        if (isNull(a[i])) {
            sqlite3_result_null(c);
            return true;
        }
    return false;
}

// Checks a divisor and hands it on with its type unchanged. NULL passes, because dividing by NULL
// is NULL and no error; the text '0' counts as zero too.
void fnNz(sqlite3_context* c, int, sqlite3_value** a) {
    if (!isNull(a[0]) && numberOf(a[0]) == 0) throw DbError(ora::kDivisorZero, "divisor is equal to zero");
    sqlite3_result_value(c, a[0]);
}

// The longest VARCHAR2 a SQL function returns; bounds the work a typed
// expression can ask of the engine.
constexpr qsizetype kMaxVarchar = 32767;

void tooLong() { throw DbError(1489, "result of string concatenation is too long"); }

void fnCat(sqlite3_context* c, int n, sqlite3_value** a) {
    std::string r;
    for (int i = 0; i < n; ++i) {
        // NULL adds nothing, as in Oracle: 'A' || NULL || 'B' is 'AB'. When every part is NULL,
        // the empty result becomes NULL in resultText.
        if (isNull(a[i])) continue;
        if (sqlite3_value_type(a[i]) == SQLITE_BLOB)
            throw DbError(932, "inconsistent datatypes: expected CHAR got BLOB");
        r += textOf(a[i]);
        // Bytes bound characters from above: count characters only past the limit.
        if (static_cast<qsizetype>(r.size()) > kMaxVarchar && QString::fromStdString(r).size() > kMaxVarchar) tooLong();
    }
    resultText(c, r);
}

// A date serial looks like any other number to SQLite, so the caller has to pick this function
// when the value is a date. Text is taken as already formatted.
void fnDateText(sqlite3_context* c, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(c);
    if (isText(a[0])) return resultText(c, textOf(a[0]));
    resultText(c, secondsOf(sqlite3_value_double(a[0])).toString(false));
}

// The time comes from the connection's clock, rounded to the second. SQLite may call this anew for
// another row of the same statement.
void fnSysdate(sqlite3_context* c, int, sqlite3_value**) {
    sqlite3_result_double(c, secondsOf(implOf(c)->clock().serial()).serial());
}
void fnUser(sqlite3_context* c, int, sqlite3_value**) { resultText(c, implOf(c)->user); }
void fnUid(sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int64(c, implOf(c)->userId); }
// korva_nextval(sequence, reference, execution): the references of one row
// share one value (see Impl::nextvalInRow).
void fnNextval(sqlite3_context* c, int n, sqlite3_value** a) {
    Impl* impl = implOf(c);
    // The one-argument form draws a new value at every call; the three-argument form passes the
    // reference number and the execution on, so that Impl can tell when a row is the same.
    if (n < 3) return sqlite3_result_int64(c, impl->nextval(textOf(a[0])));
    sqlite3_result_int64(
        c, impl->nextvalInRow(textOf(a[0]), static_cast<int>(sqlite3_value_int64(a[1])), sqlite3_value_int64(a[2])));
}

// + - * / of NUMBER: integers exactly (a double past 64 bits), other values
// as the decimal the double result stands for.
bool bothIntegers(sqlite3_value** a) {
    return sqlite3_value_type(a[0]) == SQLITE_INTEGER && sqlite3_value_type(a[1]) == SQLITE_INTEGER;
}

void addOrSubtract(sqlite3_context* c, sqlite3_value** a, bool subtract) {
    if (isNull(a[0]) || isNull(a[1])) return sqlite3_result_null(c);
    if (bothIntegers(a)) {
        // The builtins return true on overflow, and then the doubles below take over:
        // 9223372036854775807 + 1 leaves as a double. Text operands go that way as well, so '5' +
        // 3 gives the integer 8 through resultNumber.
        std::int64_t x = sqlite3_value_int64(a[0]), y = sqlite3_value_int64(a[1]), r;
        if (!(subtract ? __builtin_sub_overflow(x, y, &r) : __builtin_add_overflow(x, y, &r)))
            return sqlite3_result_int64(c, r);
    }
    double x = numberOf(a[0]), y = numberOf(a[1]);
    // Subtraction can cancel the leading digits and leave noise, so rounding is relative to the
    // larger operand, not to the result: 1000.1 - 1000 is 0.10000000000002274 as a double and
    // becomes 0.1.
    resultNumber(c, oracle::decimal15(subtract ? x - y : x + y, std::max(std::fabs(x), std::fabs(y))));
}
void fnAdd(sqlite3_context* c, int, sqlite3_value** a) { addOrSubtract(c, a, false); }
void fnSub(sqlite3_context* c, int, sqlite3_value** a) { addOrSubtract(c, a, true); }

void fnMul(sqlite3_context* c, int, sqlite3_value** a) {
    if (isNull(a[0]) || isNull(a[1])) return sqlite3_result_null(c);
    if (bothIntegers(a)) {
        std::int64_t r;
        if (!__builtin_mul_overflow(sqlite3_value_int64(a[0]), sqlite3_value_int64(a[1]), &r))
            return sqlite3_result_int64(c, r);
    }
    // A product cancels no digits, so rounding relative to the result itself is enough here.
    resultNumber(c, numberOf(a[0]) * numberOf(a[1]));
}

// Exact division, never integer division; a zero divisor is ORA-01476.
void fnDiv(sqlite3_context* c, int, sqlite3_value** a) {
    if (isNull(a[0]) || isNull(a[1])) return sqlite3_result_null(c);
    // NULL is tested before zero, so NULL / 0 is NULL and only a known dividend raises the error.
    double y = numberOf(a[1]);
    if (y == 0) throw DbError(ora::kDivisorZero, "divisor is equal to zero");
    if (bothIntegers(a)) {
        std::int64_t x = sqlite3_value_int64(a[0]), d = sqlite3_value_int64(a[1]);
        // An integer quotient is returned only when it is exact: 6 / 2 gives 3, while 7 / 2 goes
        // on to the doubles and gives 3.5. The divisor -1 is kept out because the smallest 64-bit
        // integer divided by -1 overflows and can trap, in % as well as in /.
        if (d != -1 && x % d == 0) return sqlite3_result_int64(c, x / d);
    }
    resultNumber(c, numberOf(a[0]) / y);
}

// A text compared with a number is read as a number (ORA-01722 when it is not one).
void fnNum(sqlite3_context* c, int, sqlite3_value** a) {
    // Numbers and NULL pass unchanged, so comparing two numbers costs no conversion.
    if (!isText(a[0])) return sqlite3_result_value(c, a[0]);
    resultNumber(c, numberOf(a[0]));
}
void fnCurrval(sqlite3_context* c, int, sqlite3_value** a) {
    sqlite3_result_int64(c, implOf(c)->currvalOf(textOf(a[0])));
}

void fnToDate(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    // A value that is not text is taken as a date serial already and passes untouched; a format
    // given with it is not used.
    if (!isText(a[0])) return sqlite3_result_value(c, a[0]);
    std::string fmt = n > 1 ? textOf(a[1]) : "DD/MM/YYYY HH24:MI:SS";
    sqlite3_result_double(c, oracle::parseDate(textOf(a[0]), fmt, implOf(c)->clock()).serial());
}

void fnToChar(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    // With one argument a date serial prints as a number, since nothing here tells the two apart;
    // fnDateText is the one that prints dates.
    if (n == 1) return resultText(c, textOf(a[0]));
    std::string fmt = textOf(a[1]);
    // The format decides what the value is: a numeric format reads it as a number, any other as a
    // date, with text parsed by dateOf first.
    if (oracle::isNumberModel(fmt)) return resultText(c, oracle::formatNumber(numberOf(a[0]), fmt));
    resultText(c, oracle::formatDate(dateOf(a[0], implOf(c)), fmt));
}

void fnToNumber(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    if (!isText(a[0])) return sqlite3_result_value(c, a[0]);
    std::string s = textOf(a[0]);
    // G is the only part of the format looked at. It says that the text has group separators, so
    // the dots are dropped: '1.234' becomes '1234' and then 1234.
    if (n > 1 && textOf(a[1]).find('G') != std::string::npos) {
        std::string t;
        for (char ch : s)
            if (ch != '.') t += ch;
        s = t;
    }
    auto v = textToNumber(s);
    if (!v) throw DbError(ora::kInvalidNumber, "invalid number");
    resultNumber(c, *v);
}

// One body serves numbers and dates, and the type of the second argument tells which: text is a
// date unit, a number is a count of decimal places.
void truncOrRound(sqlite3_context* c, int n, sqlite3_value** a, bool round) {
    if (anyNull(n, a, c)) return;
    if (n > 1 && isText(a[1])) {
        // TRUNC(date, 'MM') and friends.
        DateTime d = oracle::truncDate(dateOf(a[0], implOf(c)), textOf(a[1]), round);
        return sqlite3_result_double(c, d.serial());
    }
    int places = n > 1 ? static_cast<int>(numberOf(a[1])) : 0;
    // An integer has no decimals to cut, but negative places still change it: TRUNC(1299, -2) goes
    // on to roundDecimal and gives 1200, ROUND gives 1300.
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && places >= 0) return sqlite3_result_value(c, a[0]);
    resultNumber(c, oracle::roundDecimal(numberOf(a[0]), places, !round));
}
void fnTrunc(sqlite3_context* c, int n, sqlite3_value** a) { truncOrRound(c, n, a, false); }
void fnRound(sqlite3_context* c, int n, sqlite3_value** a) { truncOrRound(c, n, a, true); }

void fnAddMonths(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    // Past the calendar's years (1..9999 here) the date cannot exist.
    const double months = std::trunc(numberOf(a[1]));
    // Written as a negated <= so that NaN is refused too. The bound also keeps the casts to int
    // below in range.
    if (!(std::fabs(months) <= 9999.0 * 12))
        throw DbError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    const DateTime d = dateOf(a[0], implOf(c));
    // Counts months from year 0, so one comparison covers both ends: March 2024 is 2024 * 12 + 2 =
    // 24290, January of year 1 is 12, and January of year 10000 is 120000, the first value
    // refused.
    const int total = d.year() * 12 + (d.month() - 1) + static_cast<int>(months);
    if (total < 12 || total >= 10000 * 12)
        throw DbError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    sqlite3_result_double(c, oracle::addMonths(d, static_cast<int>(months)).serial());
}
void fnLastDay(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    sqlite3_result_double(c, oracle::lastDay(dateOf(a[0], implOf(c))).serial());
}
void fnMonthsBetween(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    resultNumber(c, oracle::monthsBetween(dateOf(a[0], implOf(c)), dateOf(a[1], implOf(c))));
}
void fnExtract(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    DateTime d = dateOf(a[1], implOf(c));
    std::string f = textOf(a[0]);
    // Field names must be upper case. No field of a date here is negative, so -1 can stand for an
    // unknown name.
    int v = f == "YEAR"     ? d.year()
            : f == "MONTH"  ? d.month()
            : f == "DAY"    ? d.day()
            : f == "HOUR"   ? d.hour()
            : f == "MINUTE" ? d.minute()
            : f == "SECOND" ? d.second()
                            : -1;
    if (v < 0) throw DbError(ora::kInvalidSql, "invalid extract field " + f);
    sqlite3_result_int64(c, v);
}

void pad(sqlite3_context* c, int n, sqlite3_value** a, bool right) {
    if (anyNull(n, a, c)) return;
    QString s = qtext(a[0]);
    double w = numberOf(a[1]);
    // The negated test sends NaN the same way as a width below 1, to NULL.
    if (!(w >= 1)) return sqlite3_result_null(c);
    // Like Oracle, the result stops at the longest VARCHAR2.
    qsizetype width = static_cast<qsizetype>(std::min(w, static_cast<double>(kMaxVarchar)));
    QString p = n > 2 ? qtext(a[2]) : QStringLiteral(" ");
    // Text longer than the width loses its right end in both directions: LPAD('ABCDE', 3) is
    // 'ABC'.
    if (s.size() >= width) return resultQString(c, s.left(width));
    // The padding is repeated past the needed length and then cut, so it may end in the middle:
    // RPAD('AB', 7, 'xyz') needs 5 characters, builds 'xyzxyz', keeps 'xyzxy' and gives 'ABxyzxy'.
    QString fill;
    while (fill.size() < width - s.size()) fill += p;
    fill.truncate(width - s.size());
    resultQString(c, right ? s + fill : fill + s);
}
void fnRpad(sqlite3_context* c, int n, sqlite3_value** a) { pad(c, n, a, true); }
void fnLpad(sqlite3_context* c, int n, sqlite3_value** a) { pad(c, n, a, false); }

void fnSubstr(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    QString s = qtext(a[0]);
    qsizetype pos = static_cast<qsizetype>(std::trunc(numberOf(a[1])));
    // Position 0 means 1, and a negative one counts from the end: for 'ABCDE', -2 becomes 5 - 2 +
    // 1 = 4 and gives 'DE'. Then -6 becomes 0, which lies before the text and gives NULL.
    if (pos == 0) pos = 1;
    if (pos < 0) pos = s.size() + pos + 1;
    if (pos < 1 || pos > s.size()) return sqlite3_result_null(c);
    if (n > 2) {
        double len = std::trunc(numberOf(a[2]));
        if (len < 1) return sqlite3_result_null(c);
        // The cap keeps the cast from double in range; mid() itself stops at the end of the text.
        return resultQString(c, s.mid(pos - 1, static_cast<qsizetype>(std::min(len, 1e9))));
    }
    resultQString(c, s.mid(pos - 1));
}

void fnInstr(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    QString s = qtext(a[0]), sub = qtext(a[1]);
    qsizetype pos = n > 2 ? static_cast<qsizetype>(numberOf(a[2])) : 1;
    qsizetype occ = n > 3 ? static_cast<qsizetype>(numberOf(a[3])) : 1;
    // A start of 0 or an occurrence below 1 finds nothing and is no error. Zero is free to mean
    // that because found positions count from 1.
    if (pos == 0 || occ < 1) return sqlite3_result_int64(c, 0);
    qsizetype found = -1;
    if (pos > 0) {
        qsizetype from = pos - 1;
        for (qsizetype k = 0; k < occ; ++k) {
            found = s.indexOf(sub, from);
            if (found < 0) break;
            // The next search starts one character after the last hit, not after its end, so
            // overlapping matches count: INSTR('AAAA', 'AA', 1, 2) is 2.
            from = found + 1;
        }
    } else {
        // A negative start counts from the end and searches backwards, but the result still counts
        // from the front: INSTR('ABCABC', 'BC', -1) starts at index 5, finds index 4 and returns
        // 5.
        qsizetype from = s.size() + pos;
        for (qsizetype k = 0; k < occ; ++k) {
            // Qt reads a negative start as counted from the end, so after a hit at index 0 the
            // search would begin again at the last character; the test stops it there.
            found = from < 0 ? -1 : s.lastIndexOf(sub, from);
            if (found < 0) break;
            from = found - 1;
        }
    }
    sqlite3_result_int64(c, found < 0 ? 0 : found + 1);
}

void fnUpper(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    // Qt maps accented letters as well, 'ç' to 'Ç', where SQLite's built-in upper() handles ASCII
    // only.
    resultQString(c, qtext(a[0]).toUpper());
}
void fnLower(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    resultQString(c, qtext(a[0]).toLower());
}
void fnInitcap(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    QString s = qtext(a[0]).toLower();
    bool start = true;
    for (auto& ch : s) {
        if (start && ch.isLetter()) ch = ch.toUpper();
        // A digit counts as part of a word, any other non-letter ends it: 'LOTE-A 2b' becomes
        // 'Lote-A 2b'.
        start = !ch.isLetterOrNumber();
    }
    resultQString(c, s);
}

// The second argument is a set of characters, not a string to match: LTRIM('xyxA', 'xy') is 'A'.
// The two ends cannot cross, so text made up only of such characters becomes empty and then NULL.
void trimSet(sqlite3_context* c, int n, sqlite3_value** a, bool left, bool right) {
    if (anyNull(n, a, c)) return;
    QString s = qtext(a[0]);
    QString set = n > 1 ? qtext(a[1]) : QStringLiteral(" ");
    qsizetype b = 0, e = s.size();
    if (left)
        while (b < e && set.contains(s[b])) ++b;
    if (right)
        while (e > b && set.contains(s[e - 1])) --e;
    resultQString(c, s.mid(b, e - b));
}
void fnTrim(sqlite3_context* c, int n, sqlite3_value** a) { trimSet(c, n, a, true, true); }
void fnLtrim(sqlite3_context* c, int n, sqlite3_value** a) { trimSet(c, n, a, true, false); }
void fnRtrim(sqlite3_context* c, int n, sqlite3_value** a) { trimSet(c, n, a, false, true); }

void fnReplace(sqlite3_context* c, int n, sqlite3_value** a) {
    // anyNull does not fit here, because only a NULL subject gives NULL. A NULL search text
    // changes nothing, and a NULL replacement deletes the matches: REPLACE('A-B', '-', NULL) is
    // 'AB'.
    if (isNull(a[0])) return sqlite3_result_null(c);
    if (isNull(a[1])) return resultText(c, textOf(a[0]));
    QString to = n > 2 && !isNull(a[2]) ? qtext(a[2]) : QString();
    QString r = qtext(a[0]).replace(qtext(a[1]), to);
    if (r.size() > kMaxVarchar) tooLong();
    resultQString(c, r);
}

void fnLength(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    // Counts UTF-16 units, not bytes: 'ção' is 3, though it takes 5 bytes in UTF-8.
    sqlite3_result_int64(c, qtext(a[0]).size());
}

void fnMod(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && sqlite3_value_type(a[1]) == SQLITE_INTEGER) {
        sqlite3_int64 x = sqlite3_value_int64(a[0]), y = sqlite3_value_int64(a[1]);
        // Oracle's MOD by zero returns the dividend. For -1 the remainder is 0 without computing
        // it, because the smallest 64-bit integer % -1 can trap. Otherwise the result takes the
        // sign of the dividend: MOD(-7, 3) is -1.
        if (y == 0 || (y == -1)) return sqlite3_result_int64(c, y == 0 ? x : 0);
        return sqlite3_result_int64(c, x % y);
    }
    double x = numberOf(a[0]), y = numberOf(a[1]);
    if (y == 0) return resultNumber(c, x);
    // The quotient is cleaned before it is cut: 0.3 / 0.1 is 2.9999999999999996 as a double and
    // would be cut to 2, leaving 0.1. Cleaned it is 3, and the difference of about -5.6e-17 is
    // rounded away relative to 0.3, leaving 0.
    const double whole = y * std::trunc(oracle::decimal15(x / y));
    resultNumber(c, oracle::decimal15(x - whole, std::max(std::fabs(x), std::fabs(whole))));
}

// F is a template argument, not a parameter, so that each unary<F> has the plain signature guard
// and SQLite need.
template <double (*F)(double)>
void unary(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    resultNumber(c, F(numberOf(a[0])));
}
double sgn(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }
// Cleaned first, so that a value meant as 3 but stored as 2.9999999999999996 does not fall to 2;
// ceilF guards the other side in the same way.
double floorF(double x) { return std::floor(oracle::decimal15(x)); }
double ceilF(double x) { return std::ceil(oracle::decimal15(x)); }
double sqrtF(double x) {
    if (x < 0) throw DbError(1428, "argument is out of range");
    return std::sqrt(x);
}

void fnPower(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    resultNumber(c, std::pow(numberOf(a[0]), numberOf(a[1])));
}

void extreme(sqlite3_context* c, int n, sqlite3_value** a, bool greatest) {
    if (anyNull(n, a, c)) return;
    // Oracle compares in the type of the first argument.
    int best = 0;
    // GREATEST('9', 10) compares the texts '9' and '10' byte by byte and gives '9', while
    // GREATEST(9, '10') compares numbers and gives 10. The comparison is strict, so the earlier of
    // two equal arguments stays.
    if (isText(a[0])) {
        std::string b = textOf(a[0]);
        for (int i = 1; i < n; ++i) {
            std::string t = textOf(a[i]);
            if (greatest ? t > b : t < b) b = t, best = i;
        }
        return resultText(c, b);
    }
    double b = numberOf(a[0]);
    for (int i = 1; i < n; ++i) {
        double t = numberOf(a[i]);
        if (greatest ? t > b : t < b) b = t, best = i;
    }
    (void)best;
    resultNumber(c, b);
}
void fnGreatest(sqlite3_context* c, int n, sqlite3_value** a) { extreme(c, n, a, true); }
void fnLeast(sqlite3_context* c, int n, sqlite3_value** a) { extreme(c, n, a, false); }

void fnChr(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    resultQString(c, QString(QChar(static_cast<char16_t>(numberOf(a[0])))));
}
void fnAscii(sqlite3_context* c, int n, sqlite3_value** a) {
    if (anyNull(n, a, c)) return;
    QString s = qtext(a[0]);
    // Gives the UTF-16 code of the first character, so values above 127 occur: 'ç' gives 231.
    sqlite3_result_int64(c, s.isEmpty() ? 0 : s[0].unicode());
}

// Values stored into declared columns: Oracle's implicit conversions.
void fnAsDate(sqlite3_context* c, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(c);
    if (sqlite3_value_type(a[0]) == SQLITE_BLOB) throw DbError(932, "inconsistent datatypes: expected DATE got BLOB");
    // Text and serials both end as a serial in whole seconds, so equal moments are stored as equal
    // numbers.
    sqlite3_result_double(c, dateOf(a[0], implOf(c)).serial());
}

void fnAsNumber(sqlite3_context* c, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(c);
    if (sqlite3_value_type(a[0]) == SQLITE_BLOB) throw DbError(932, "inconsistent datatypes: expected NUMBER got BLOB");
    int scale = static_cast<int>(sqlite3_value_int64(a[1]));
    // Scale 0 or more is the number of decimals to keep, which an integer meets already. A
    // negative scale asks for no rounding to places, only for the cleaned decimal.
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && scale >= 0) return sqlite3_result_value(c, a[0]);
    double v = numberOf(a[0]);
    v = scale >= 0 ? oracle::roundDecimal(v, scale) : oracle::decimal15(v);
    // Between this line and the next, a whole value leaves as an integer as far as integral()
    // allows, so 5, 5.0 and '5' are stored alike. With scale 2, 12.348 becomes 12.35 and leaves as
    // a double.
    if (scale == 0 || (scale < 0 && integral(v) && !isText(a[0]))) return resultNumber(c, v);
    if (integral(v)) return sqlite3_result_int64(c, static_cast<sqlite3_int64>(v));
    sqlite3_result_double(c, v);
}

void fnAsText(sqlite3_context* c, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(c);
    if (sqlite3_value_type(a[0]) == SQLITE_BLOB) throw DbError(932, "inconsistent datatypes: expected CHAR got BLOB");
    std::string s = textOf(a[0]);
    qsizetype max = static_cast<qsizetype>(sqlite3_value_int64(a[1]));
    // The limit is in characters, not bytes, so 'ção' fits a column of 3. Text that is too long is
    // refused, never cut.
    qsizetype len = QString::fromStdString(s).size();
    if (len > max)
        throw DbError(ora::kValueTooLarge, "value too large for column (actual: " + std::to_string(len) +
                                               ", maximum: " + std::to_string(max) + ")");
    resultText(c, s);
}

// ---- SUM and AVG: integers add exactly, decimals with a compensated sum ----

struct DecimalSum {
    std::int64_t whole = 0;     // integer inputs
    double sum = 0, carry = 0;  // other inputs (Neumaier's compensation)
    double largest = 0;         // the rounding of the total is relative to it
    // Inputs that are not NULL and still in the frame; AVG divides by it, and zero makes the
    // result NULL.
    std::int64_t count = 0;
    // Set once a value has gone into the double sum, and never cleared, even when that value
    // leaves the window.
    bool fractional = false;

    void addDouble(double x) {
        largest = std::max(largest, std::fabs(x));
        // The addition may drop low bits of the smaller operand, and carry collects them. For
        // 1e16, 1, -1e16 the plain sum ends at 0, but carry has kept the 1, so total() gives 1.
        double t = sum + x;
        carry += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
        sum = t;
        fractional = true;
    }
    void add(sqlite3_value* v, int sign) {
        if (isNull(v)) return;
        count += sign;
        if (sqlite3_value_type(v) == SQLITE_INTEGER) {
            // On overflow whole keeps its old value and only this input moves to the double sum,
            // so nothing is counted twice.
            std::int64_t x = sqlite3_value_int64(v), r;
            if (sign < 0 ? __builtin_sub_overflow(whole, x, &r) : __builtin_add_overflow(whole, x, &r))
                addDouble(sign * static_cast<double>(x));
            else
                whole = r;
            return;
        }
        addDouble(sign * numberOf(v));
    }
    double total() const { return static_cast<double>(whole) + (sum + carry); }
};

// SQLite hands out zeroed memory: a DecimalSum with every member zero.
DecimalSum* sumState(sqlite3_context* c) {
    // Every call for one group gets the same block, and no constructor or destructor runs on it.
    // New members must therefore start correctly as zero bytes and need no cleanup. It is null
    // when memory runs out.
    return static_cast<DecimalSum*>(sqlite3_aggregate_context(c, sizeof(DecimalSum)));
}

// Sign is 1 for a row entering and -1 for a row leaving a window frame. No guard wraps these
// callbacks, so text that is not a number becomes an SQL error here.
template <int Sign>
void sumStep(sqlite3_context* c, int, sqlite3_value** a) {
    try {
        if (DecimalSum* s = sumState(c)) s->add(a[0], Sign);
    } catch (const DbError& e) {
        sqlite3_result_error(c, e.what(), -1);
    }
}

template <bool Average>
void sumValue(sqlite3_context* c) {
    // Size 0 asks for the existing block without creating one, so a group without any rows gives
    // null here and NULL in SQL. A count of 0 covers groups that hold only NULLs and frames that
    // have become empty.
    auto* s = static_cast<DecimalSum*>(sqlite3_aggregate_context(c, 0));
    if (!s || s->count == 0) return sqlite3_result_null(c);
    const double total = oracle::decimal15(s->total(), std::max(s->largest, std::fabs(static_cast<double>(s->whole))));
    // AVG divides even when all inputs are integers: 1 and 2 give 1.5. SUM over integers alone
    // returns whole untouched, exact to the last digit. The state is only read, so SQLite can ask
    // for the value again after each row of a window.
    if (Average) return resultNumber(c, total / static_cast<double>(s->count));
    if (!s->fractional) return sqlite3_result_int64(c, s->whole);
    resultNumber(c, total);
}

// ---- routines called from SQL ----

struct RoutineData {
    Impl* impl;
    std::string name;  // qualified
};

void routineTrampoline(sqlite3_context* c, int n, sqlite3_value** a) {
    auto* d = static_cast<RoutineData*>(sqlite3_user_data(c));
    try {
        // Looked up by name at each call, so the function holds no pointer to a Routine that could
        // go stale.
        const Routine* r = Routines::find(d->name);
        if (!r) throw DbError(ora::kUnknownRoutine, "identifier '" + d->name + "' must be declared");
        // SQLite accepts any number of arguments for these functions, so the count is checked
        // here; a negative maxArgs means no upper limit.
        if (n < r->minArgs || (r->maxArgs >= 0 && n > r->maxArgs))
            throw DbError(ora::kUnknownRoutine, "wrong number or types of arguments in call to '" + d->name + "'");
        std::vector<Value> args;
        args.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) args.push_back(fromSqlite(a[i]));
        // The routine gets the connection whose statement called it, so its own SQL runs there
        // too.
        CallContext ctx(*d->impl->self);
        resultValue(c, r->fn(ctx, args));
    } catch (const DbError& e) {
        sqlite3_result_error(c, e.what(), -1);
    } catch (const std::exception& e) {
        sqlite3_result_error(c, DbError::format(ora::kInternal, e.what()).c_str(), -1);
    }
}

// SQLite calls this when the function is replaced or the database handle closes.
void freeRoutineData(void* p) { delete static_cast<RoutineData*>(p); }

}  // namespace

void registerRoutine(sqlite3* db, const std::string& flatName, Connection::Impl* impl) {
    // SQLite sees the flattened name, the routine registry the dotted one: A$B becomes A.B.
    std::string qualified = flatName;
    std::replace(qualified.begin(), qualified.end(), '$', '.');
    // Ownership passes to SQLite with the call below, which runs freeRoutineData even if the
    // registration fails.
    auto* d = new RoutineData{impl, qualified};
    // Routines read and write the database: never constant-folded.
    sqlite3_create_function_v2(db, flatName.c_str(), -1, SQLITE_UTF8, d, routineTrampoline, nullptr, nullptr,
                               freeRoutineData);
}

// Every scalar function keeps impl as a bare pointer, so impl must live as long as db can still
// run statements.
void registerFunctions(sqlite3* db, Connection::Impl* impl) {
    struct Def {
        const char* name;
        // The number of arguments, or -1 for any number. SQLite treats one name with two counts as
        // two functions, which is why several names appear twice.
        int args;
        Fn fn;
        // Lets SQLite compute a call with constant arguments once and reuse it. It must stay false
        // where equal arguments can give another answer, as with the clock, the session user and
        // sequences.
        bool deterministic;
    };
    const Def defs[] = {
        {"korva_nz", 1, guard<fnNz>, true},
        {"korva_cat", -1, guard<fnCat>, true},
        {"korva_date_text", 1, guard<fnDateText>, true},
        {"korva_sysdate", 0, guard<fnSysdate>, false},
        {"korva_user", 0, guard<fnUser>, false},
        {"korva_uid", 0, guard<fnUid>, false},
        {"korva_nextval", 1, guard<fnNextval>, false},
        {"korva_nextval", 3, guard<fnNextval>, false},
        {"korva_add", 2, guard<fnAdd>, true},
        {"korva_sub", 2, guard<fnSub>, true},
        {"korva_mul", 2, guard<fnMul>, true},
        {"korva_div", 2, guard<fnDiv>, true},
        {"korva_num", 1, guard<fnNum>, true},
        {"korva_currval", 1, guard<fnCurrval>, false},
        {"korva_to_date", 1, guard<fnToDate>, false},
        {"korva_to_date", 2, guard<fnToDate>, false},
        {"korva_to_char", 1, guard<fnToChar>, true},
        {"korva_to_char", 2, guard<fnToChar>, false},
        {"korva_to_number", 1, guard<fnToNumber>, true},
        {"korva_to_number", 2, guard<fnToNumber>, true},
        {"korva_trunc", 1, guard<fnTrunc>, true},
        {"korva_trunc", 2, guard<fnTrunc>, true},
        {"korva_round", 1, guard<fnRound>, true},
        {"korva_round", 2, guard<fnRound>, true},
        {"korva_add_months", 2, guard<fnAddMonths>, false},
        {"korva_last_day", 1, guard<fnLastDay>, false},
        {"korva_months_between", 2, guard<fnMonthsBetween>, false},
        {"korva_extract", 2, guard<fnExtract>, false},
        {"korva_rpad", 2, guard<fnRpad>, true},
        {"korva_rpad", 3, guard<fnRpad>, true},
        {"korva_lpad", 2, guard<fnLpad>, true},
        {"korva_lpad", 3, guard<fnLpad>, true},
        {"korva_substr", 2, guard<fnSubstr>, true},
        {"korva_substr", 3, guard<fnSubstr>, true},
        {"korva_instr", -1, guard<fnInstr>, true},
        {"korva_upper", 1, guard<fnUpper>, true},
        {"korva_lower", 1, guard<fnLower>, true},
        {"korva_initcap", 1, guard<fnInitcap>, true},
        {"korva_trim", 1, guard<fnTrim>, true},
        {"korva_ltrim", 1, guard<fnLtrim>, true},
        {"korva_ltrim", 2, guard<fnLtrim>, true},
        {"korva_rtrim", 1, guard<fnRtrim>, true},
        {"korva_rtrim", 2, guard<fnRtrim>, true},
        {"korva_replace", 2, guard<fnReplace>, true},
        {"korva_replace", 3, guard<fnReplace>, true},
        {"korva_length", 1, guard<fnLength>, true},
        {"korva_mod", 2, guard<fnMod>, true},
        {"korva_floor", 1, guard<unary<floorF>>, true},
        {"korva_ceil", 1, guard<unary<ceilF>>, true},
        {"korva_sign", 1, guard<unary<sgn>>, true},
        {"korva_sqrt", 1, guard<unary<sqrtF>>, true},
        {"korva_power", 2, guard<fnPower>, true},
        {"korva_greatest", -1, guard<fnGreatest>, true},
        {"korva_least", -1, guard<fnLeast>, true},
        {"korva_chr", 1, guard<fnChr>, true},
        {"korva_ascii", 1, guard<fnAscii>, true},
        {"korva_as_date", 1, guard<fnAsDate>, false},
        {"korva_as_number", 2, guard<fnAsNumber>, true},
        {"korva_as_text", 2, guard<fnAsText>, true},
    };
    for (const auto& d : defs) {
        int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, d.name, d.args, flags, impl, d.fn, nullptr, nullptr, nullptr);
    }
    const int aggFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Step, final, value and inverse, in that order. The inverse takes out the row that leaves a
    // moving frame, which spares adding the whole frame again; final and value can be the same
    // function because it changes nothing.
    sqlite3_create_window_function(db, "korva_sum", 1, aggFlags, nullptr, sumStep<1>, sumValue<false>, sumValue<false>,
                                   sumStep<-1>, nullptr);
    sqlite3_create_window_function(db, "korva_avg", 1, aggFlags, nullptr, sumStep<1>, sumValue<true>, sumValue<true>,
                                   sumStep<-1>, nullptr);
}

}  // namespace korva::db
