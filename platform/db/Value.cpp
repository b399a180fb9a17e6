/*
 * Converts typed database values between numbers, text, dates, blobs and Qt variants under one
 * fixed set of Oracle-like rules. Dates are a signed millisecond count from 1899-12-30, and the
 * calendar fields are worked out from it on demand through floor division and civil-date
 * arithmetic. Value owns its data in a variant whose alternatives stand in the same order as
 * ValueType, since the type is read from the variant's index. ValueView borrows text and blobs
 * from a Value and can copy them back into one. Conversions that cannot succeed throw DbError,
 * while Null yields zero, empty text or the epoch.
 */
#include "db/Value.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "db/Error.h"

namespace korva::db {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// Days from 1970-01-01 to 1899-12-30.
constexpr std::int64_t kEpochShift = -25569;

// Howard Hinnant's civil-date algorithms (proleptic Gregorian).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the preceding year, which puts the leap day last
    // and keeps the month formula regular.
    y -= m <= 2;
    // An era is 400 years, or 146,097 days. Subtracting 399 first makes the division round down
    // for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months are renumbered from March = 0 to February = 11. Adding -3 to an unsigned month wraps
    // round to the right small number, so March gives 0 and January gives 10.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year becomes 1969, so era is 4, yoe 369, doy 306 and doe 135,080; 584,388
    // + 135,080 - 719,468 gives day 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t y;
    unsigned m, d;
};

// The inverse of daysFromCivil: takes days since 1970-01-01 and returns the calendar date. Both
// functions must use the same March-based year and the same 719,468 offset.
constexpr Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365; without these corrections, days late in an
    // era would fall into the wrong year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Day-of-year 306 gives mp = 1532 / 153 = 10, then d = 306 - 306 + 1 = 1 and m = 1: the first
    // of January, with the year moved on by one below.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp + (mp < 10 ? 3 : -9);
    return {y + (m <= 2), m, d};
}

// C++ division truncates toward zero, so dates before the epoch need this correction. At -1 ms it
// returns day -1, not 0, which leaves a remainder of 86,399,999 ms: 23:59:59.999 on 1899-12-29.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The month must be 1 to 12, as it indexes the table directly. February is answered before the
// lookup: 2000 and 2024 have 29 days, 1900 has 28.
int daysInMonth(int y, int m) {
    static const int k[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2) return (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 29 : 28;
    return k[m - 1];
}

}  // namespace

// ---- DateTime ----

std::optional<DateTime> DateTime::tryFromParts(int year, int month, int day, int hour, int minute, int second) {
    // The month range is tested before daysInMonth is called, and short-circuiting keeps a bad
    // month away from its table.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return fromParts(year, month, day, hour, minute, second);
}

// Does no range checks of its own; tryFromParts is the checked way in. Subtracting the negative
// kEpochShift moves the origin from 1970 to 1899-12-30, so 1970-01-01 becomes day 25,569.
DateTime DateTime::fromParts(int year, int month, int day, int hour, int minute, int second, int msec) {
    const std::int64_t days =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochShift;
    return fromMsecs(days * kMsPerDay + ((hour * 60LL + minute) * 60 + second) * 1000 + msec);
}

DateTime DateTime::fromSerial(double days) {
    // Rounding absorbs the error of binary fractions: a third of a day lands on 28,800,000 ms,
    // where truncation could lose a millisecond.
    return fromMsecs(static_cast<std::int64_t>(std::llround(days * kMsPerDay)));
}

double DateTime::serial() const {
    // Whole days plus the fraction, computed apart so whole days stay exact.
    const std::int64_t d = floorDiv(ms_, kMsPerDay);
    // Because the day is floored, the fraction is never negative: six hours before the epoch is
    // day -1 plus 0.75, that is -0.25.
    return static_cast<double>(d) + static_cast<double>(ms_ - d * kMsPerDay) / kMsPerDay;
}

DateTime DateTime::fromQDateTime(const QDateTime& dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    return fromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

QDateTime DateTime::toQDateTime() const {
    return QDateTime(QDate(year(), month(), day()), QTime(hour(), minute(), second(), msec()));
}

int DateTime::year() const { return static_cast<int>(civilFromDays(floorDiv(ms_, kMsPerDay) + kEpochShift).y); }
int DateTime::month() const { return static_cast<int>(civilFromDays(floorDiv(ms_, kMsPerDay) + kEpochShift).m); }
int DateTime::day() const { return static_cast<int>(civilFromDays(floorDiv(ms_, kMsPerDay) + kEpochShift).d); }
// The time getters work on the milliseconds since midnight, which floorDiv keeps between 0 and
// 86,399,999 for dates before the epoch too. For 37,830,000 ms, hour gives 10, minute 630 % 60 =
// 30 and second 37,830 % 60 = 30.
int DateTime::hour() const { return static_cast<int>((ms_ - floorDiv(ms_, kMsPerDay) * kMsPerDay) / 3'600'000); }
int DateTime::minute() const { return static_cast<int>((ms_ - floorDiv(ms_, kMsPerDay) * kMsPerDay) / 60'000 % 60); }
int DateTime::second() const { return static_cast<int>((ms_ - floorDiv(ms_, kMsPerDay) * kMsPerDay) / 1000 % 60); }
int DateTime::msec() const { return static_cast<int>((ms_ - floorDiv(ms_, kMsPerDay) * kMsPerDay) % 1000); }
int DateTime::dayOfWeek() const {
    // 1899-12-30 was a Saturday (6).
    const std::int64_t d = floorDiv(ms_, kMsPerDay);
    // Day 0 gives 5 + 1 = 6, Saturday. The extra + 7 handles negative days: day -6 has remainder
    // -1, which becomes 6 and then 7, Sunday.
    return static_cast<int>(((d + 5) % 7 + 7) % 7) + 1;
}
DateTime DateTime::date() const { return fromMsecs(floorDiv(ms_, kMsPerDay) * kMsPerDay); }
DateTime DateTime::addDays(double days) const { return fromMsecs(ms_ + std::llround(days * kMsPerDay)); }

std::string DateTime::toString(bool withTime) const {
    char buf[40];
    if (withTime)
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", day(), month(), year(), hour(), minute(),
                      second());
    else
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", day(), month(), year());
    return buf;
}

// ---- numbers as text ----

ValueView::ValueView(const Value& v) : type_(v.type()) {
    switch (type_) {
        case ValueType::Null:
            break;
        case ValueType::Integer:
            i_ = v.intValue();
            break;
        case ValueType::Float:
            d_ = v.floatValue();
            break;
        case ValueType::Money:
            i_ = v.moneyValue().raw();
            break;
        case ValueType::DateTime:
            i_ = v.dateTimeValue().msecs();
            break;
        case ValueType::Text:
            p_ = v.textValue().data();
            len_ = static_cast<std::uint32_t>(v.textValue().size());
            break;
        case ValueType::Blob:
            blob_ = &v.toBlob();
            break;
    }
}

// Rebuilds an owning Value, copying the borrowed text or blob, so the result no longer depends on
// the view's source.
Value ValueView::toValue() const {
    switch (type_) {
        case ValueType::Null:
            return {};
        case ValueType::Integer:
            return Value(static_cast<long long>(i_));
        case ValueType::Float:
            return Value(d_);
        case ValueType::Money:
            return Value(moneyValue());
        case ValueType::DateTime:
            return Value(dateTimeValue());
        case ValueType::Text:
            return Value(textValue());
        case ValueType::Blob:
            return Value(*blob_);
    }
    return {};
}

// Works with a decimal point throughout and turns it into a comma last, because the trimming steps
// search for '.'.
std::string numberToText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "~" : "-~";
    // Oracle NUMBER keeps up to 38 digits; a double gives 15 reliable ones.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s = buf;
    // "%.15g" switches to an exponent for very small or large numbers, so those are printed again
    // in fixed notation. The trailing zeros then go: 0.00001 ends up as ",00001", and 1e-20 comes
    // down to "0".
    if (s.find('e') != std::string::npos) {
        std::snprintf(buf, sizeof buf, "%.15f", v);
        s = buf;
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
    }
    // Comes after the trimming, since a tiny negative number can shrink to "-0" there.
    if (s == "-0") s = "0";
    // Oracle drops the zero before the decimal point: 0.5 -> ",5".
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

// Copies the text into a form strtod accepts, with the comma turned into a point. Blank or
// malformed input gives nullopt, never 0.
std::optional<double> textToNumber(std::string_view text) {
    std::string s;
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return std::nullopt;
    bool digits = false, point = false;
    for (size_t i = b; i < e; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            s += c;
        } else if ((c == ',' || c == '.') && !point) {
            point = true;
            s += '.';
        } else if ((c == '-' || c == '+') && i == b) {
            // A sign must be the first character after the leading blanks; a sign in the exponent
            // is consumed in the branch below.
            s += c;
        } else if ((c == 'e' || c == 'E') && digits && i + 1 < e) {
            s += c;
            if (text[i + 1] == '-' || text[i + 1] == '+') s += text[++i];
            // Blocks a separator inside the exponent, so "1e5,2" is refused.
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // Catches what the character loop lets through, such as "1e+" or "1e5e3", where strtod stops
    // before the end.
    if (end != s.c_str() + s.size()) return std::nullopt;
    return v;
}

// ---- Value ----

Value::Value(const QString& v) : v_(v.toStdString()) {}

bool Value::isNumber() const {
    auto t = type();
    return t == ValueType::Integer || t == ValueType::Float || t == ValueType::Money;
}

// Fractions are cut toward zero, not rounded: a float of 2.7 gives 2 and -2.7 gives -2. Text goes
// through textToNumber first, so "2,7" gives 2 as well.
std::int64_t Value::toInt() const {
    switch (type()) {
        case ValueType::Null:
            return 0;
        case ValueType::Integer:
            return intValue();
        case ValueType::Float:
            return static_cast<std::int64_t>(std::trunc(floatValue()));
        case ValueType::Money:
            return moneyValue().raw() / korva::Money::kScale;
        case ValueType::Text: {
            auto n = textToNumber(textValue());
            if (!n) throw DbError(ora::kInvalidNumber, "invalid number");
            return static_cast<std::int64_t>(std::trunc(*n));
        }
        case ValueType::DateTime:
            throw DbError(932, "inconsistent datatypes: expected NUMBER got DATE");
        case ValueType::Blob:
            throw DbError(932, "inconsistent datatypes: expected NUMBER got BLOB");
    }
    return 0;
}

double Value::toDouble() const {
    switch (type()) {
        case ValueType::Null:
            return 0;
        case ValueType::Integer:
            return static_cast<double>(intValue());
        case ValueType::Float:
            return floatValue();
        case ValueType::Money:
            return moneyValue().toDouble();
        case ValueType::Text: {
            auto n = textToNumber(textValue());
            if (!n) throw DbError(ora::kInvalidNumber, "invalid number");
            return *n;
        }
        case ValueType::DateTime:
            throw DbError(932, "inconsistent datatypes: expected NUMBER got DATE");
        case ValueType::Blob:
            throw DbError(932, "inconsistent datatypes: expected NUMBER got BLOB");
    }
    return 0;
}

// Translates the money type's overflow exception into a DbError, so callers of the conversions
// have one error type to handle.
korva::Money moneyFromUnits(std::int64_t units) {
    try {
        return korva::Money::fromUnits(units);
    } catch (const std::overflow_error&) {
        throw DbError(ora::kOverflow, "numeric overflow");
    }
}

korva::Money moneyFromDouble(double value) {
    try {
        return korva::Money::fromDouble(value);
    } catch (const std::overflow_error&) {
        throw DbError(ora::kOverflow, "numeric overflow");
    }
}

korva::Money Value::toMoney() const {
    switch (type()) {
        case ValueType::Money:
            return moneyValue();
        case ValueType::Integer:
            return moneyFromUnits(intValue());
        case ValueType::Text: {
            if (auto m = korva::Money::parse(textValue())) return *m;
            return moneyFromDouble(toDouble());
        }
        default:
            return moneyFromDouble(toDouble());
    }
}

std::string Value::toText() const {
    switch (type()) {
        case ValueType::Null:
            return {};
        case ValueType::Integer:
            return std::to_string(intValue());
        case ValueType::Float:
            return numberToText(floatValue());
        case ValueType::Money: {
            // Four decimals without trailing zeros, decimal comma, Oracle style.
            std::string s = moneyValue().format(4, false);
            // Zeros are trimmed only when there is a comma, otherwise "100" would shrink to "1".
            // With one, "1,5000" becomes "1,5" and "2,0000" becomes "2".
            if (s.find(',') != std::string::npos) {
                while (s.back() == '0') s.pop_back();
                if (s.back() == ',') s.pop_back();
            }
            // Matches numberToText: "0,25" becomes ",25", while a plain "0" has no comma and
            // stays.
            if (s.rfind("0,", 0) == 0) s.erase(0, 1);
            if (s.rfind("-0,", 0) == 0) s.erase(1, 1);
            return s;
        }
        case ValueType::Text:
            return textValue();
        case ValueType::DateTime:
            // The time of day is left out, so a date turned into text and back returns at
            // midnight.
            return dateTimeValue().toString(false);
        case ValueType::Blob: {
            static const char* hex = "0123456789ABCDEF";
            std::string s;
            for (auto b : std::get<Blob>(v_)) {
                // High half first, two digits to a byte: 0x0A is written "0A".
                s += hex[b >> 4];
                s += hex[b & 15];
            }
            return s;
        }
    }
    return {};
}

QString Value::toQString() const { return QString::fromStdString(toText()); }

namespace {
std::optional<DateTime> parseDefaultDate(std::string_view s) {
    // "dd/mm/yyyy" with an optional " hh:mi[:ss]".
    int d = 0, m = 0, y = 0, h = 0, mi = 0, se = 0;
    // sscanf needs a terminated string, which a string_view does not promise.
    std::string str(s);
    int n = std::sscanf(str.c_str(), "%d/%d/%d %d:%d:%d", &d, &m, &y, &h, &mi, &se);
    // Day, month and year are required. Time fields that are not read keep their zeros, so
    // "01/02/2024 10" means 10:00:00 on 1 February; tryFromParts then rejects impossible dates
    // such as 31/02.
    if (n < 3) return std::nullopt;
    return DateTime::tryFromParts(y, m, d, h, mi, se);
}
}  // namespace

DateTime Value::toDateTime() const {
    switch (type()) {
        case ValueType::DateTime:
            return dateTimeValue();
        case ValueType::Null:
            return {};
        case ValueType::Text: {
            if (auto d = parseDefaultDate(textValue())) return *d;
            throw DbError(ora::kDateMismatch, "literal does not match format string");
        }
        case ValueType::Integer:
        case ValueType::Float:
        case ValueType::Money:
            // Numbers are read as day serials: 45292 is 2024-01-01, and 45292.5 is noon that day.
            return DateTime::fromSerial(toDouble());
        case ValueType::Blob:
            break;
    }
    throw DbError(932, "inconsistent datatypes: expected DATE got BLOB");
}

const Blob& Value::toBlob() const {
    // Static, so the reference returned for a value that is not a blob stays valid after the call.
    // Such a value gives an empty blob, not an error.
    static const Blob empty;
    if (type() == ValueType::Blob) return std::get<Blob>(v_);
    return empty;
}

QVariant Value::toQVariant() const {
    switch (type()) {
        case ValueType::Null:
            return {};
        case ValueType::Integer:
            return QVariant(static_cast<qlonglong>(intValue()));
        case ValueType::Float:
            return QVariant(floatValue());
        case ValueType::Money:
            // Money leaves as a double, so fromQVariant brings it back as a Float, not as Money.
            return QVariant(moneyValue().toDouble());
        case ValueType::Text:
            return QVariant(QString::fromStdString(textValue()));
        case ValueType::DateTime:
            return QVariant(dateTimeValue().toQDateTime());
        case ValueType::Blob: {
            const Blob& b = std::get<Blob>(v_);
            return QVariant(QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())));
        }
    }
    return {};
}

Value Value::fromQVariant(const QVariant& v) {
    // Tested before the type, so a variant that has a type but holds no value becomes Null instead
    // of 0 or empty text.
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Bool:
            return Value(v.toBool() ? 1 : 0);
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            return Value(static_cast<long long>(v.toLongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return Value(v.toDouble());
        case QMetaType::QDateTime:
            return Value(DateTime::fromQDateTime(v.toDateTime()));
        case QMetaType::QDate:
            return Value(DateTime::fromQDateTime(v.toDate().startOfDay()));
        case QMetaType::QByteArray: {
            QByteArray a = v.toByteArray();
            return Value(Blob(a.begin(), a.end()));
        }
        // Strings arrive here, along with types not listed above, which are stored as whatever
        // text QVariant makes of them.
        default:
            return Value(v.toString());
    }
}

bool Value::operator==(const Value& o) const {
    if (isNumber() && o.isNumber()) {
        // Two integers are compared exactly; as doubles, neighbours above 2^53 could look equal.
        // Mixed number types do go through double, so Integer 2 equals Float 2.0.
        if (type() == ValueType::Integer && o.type() == ValueType::Integer) return intValue() == o.intValue();
        if (type() == ValueType::Money && o.type() == ValueType::Money) return moneyValue() == o.moneyValue();
        return toDouble() == o.toDouble();
    }
    // Values of different types are unequal here, so the text "2" does not match the number 2. Two
    // Nulls are equal, unlike in SQL.
    return v_ == o.v_;
}

std::string Value::debugString() const {
    switch (type()) {
        case ValueType::Null:
            return "NULL";
        case ValueType::Text:
            return "'" + textValue() + "'";
        case ValueType::DateTime:
            return "DATE " + dateTimeValue().toString(true);
        case ValueType::Blob:
            return "BLOB " + toText();
        // Numbers print as plain text without a type tag, so Integer 2 and Float 2.0 look the same
        // in a message.
        default:
            return toText();
    }
}

}  // namespace korva::db
