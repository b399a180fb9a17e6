#pragma once
// Typed database values: Null, integer, float, fixed-point money, text (UTF-8),
// date-time (Oracle DATE: a day and a time of day, no time zone) and blob.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/Money.h"

class QDateTime;
class QVariant;
class QString;

namespace korva::db {

// Oracle DATE: a naive local date and time, kept as milliseconds since
// 1899-12-30 00:00 (the desktop's day-serial epoch). SQL sees it as a day
// serial (days since that epoch, the fraction being the time of day).
class DateTime {
public:
    constexpr DateTime() = default;
    static DateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
    // Nullopt when the parts do not form a valid date and time.
    static std::optional<DateTime> tryFromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                                int second = 0);
    // Day serial; rounded to the nearest millisecond.
    static DateTime fromSerial(double days);
    static DateTime fromQDateTime(const QDateTime& dt);
    static constexpr DateTime fromMsecs(std::int64_t ms) {
        DateTime d;
        d.ms_ = ms;
        return d;
    }

    double serial() const;
    constexpr std::int64_t msecs() const { return ms_; }
    QDateTime toQDateTime() const;

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int msec() const;
    int dayOfWeek() const;  // 1 Monday .. 7 Sunday
    DateTime date() const;  // midnight of the same day
    DateTime addDays(double days) const;

    // "dd/mm/yyyy" (the fixed NLS date format), or "dd/mm/yyyy hh:mi:ss" with the time.
    std::string toString(bool withTime = false) const;

    constexpr auto operator<=>(const DateTime&) const = default;

private:
    std::int64_t ms_ = 0;
};

using Blob = std::vector<std::uint8_t>;

enum class ValueType { Null, Integer, Float, Money, Text, DateTime, Blob };

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(std::int64_t{v}) {}
    Value(long v) : v_(std::int64_t{v}) {}
    Value(long long v) : v_(std::int64_t{v}) {}
    Value(double v) : v_(v) {}
    Value(korva::Money v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(const QString& v);
    Value(DateTime v) : v_(v) {}
    Value(Blob v) : v_(std::move(v)) {}

    static Value null() { return {}; }

    ValueType type() const { return static_cast<ValueType>(v_.index()); }
    bool isNull() const { return type() == ValueType::Null; }
    bool isNumber() const;  // integer, float or money

    // Conversions follow Oracle's implicit rules with the fixed NLS profile
    // (decimal comma, dates "dd/mm/yyyy"). They throw DbError (ORA-01722,
    // ORA-01861) where Oracle would; Null converts to 0 / "" / epoch, so test
    // isNull() first where it matters.
    std::int64_t toInt() const;
    double toDouble() const;
    korva::Money toMoney() const;
    std::string toText() const;
    QString toQString() const;
    DateTime toDateTime() const;
    const Blob& toBlob() const;

    // Direct access; valid only for the matching type.
    std::int64_t intValue() const { return std::get<std::int64_t>(v_); }
    double floatValue() const { return std::get<double>(v_); }
    korva::Money moneyValue() const { return std::get<korva::Money>(v_); }
    const std::string& textValue() const { return std::get<std::string>(v_); }
    DateTime dateTimeValue() const { return std::get<DateTime>(v_); }

    // QVariant: Null gives an invalid QVariant; integer qlonglong, float
    // double, money double, text QString, date-time QDateTime, blob QByteArray.
    QVariant toQVariant() const;
    static Value fromQVariant(const QVariant& v);

    // Same type and same value (numbers of different types compare by value).
    bool operator==(const Value& o) const;

    // For messages and test output: "NULL", "12", "1,5", "'abc'", "DATE 01/02/2024 10:00:00".
    std::string debugString() const;

private:
    std::variant<std::monostate, std::int64_t, double, korva::Money, std::string, DateTime, Blob> v_;
};

// A value read where it is kept, without copying its text: valid while its
// holder keeps it unchanged (a dataset's record until the rows are read again,
// edited or closed; a Value while it lives). toValue() makes an owning copy.
class ValueView {
public:
    ValueView() = default;
    ValueView(const Value& v);

    ValueType type() const { return type_; }
    bool isNull() const { return type_ == ValueType::Null; }
    bool isNumber() const {
        return type_ == ValueType::Integer || type_ == ValueType::Float || type_ == ValueType::Money;
    }

    // Direct access; valid only for the matching type.
    std::int64_t intValue() const { return i_; }
    double floatValue() const { return d_; }
    korva::Money moneyValue() const { return korva::Money::fromRaw(i_); }
    DateTime dateTimeValue() const { return DateTime::fromMsecs(i_); }
    std::string_view textValue() const {
        return type_ == ValueType::Text ? std::string_view(p_, len_) : std::string_view();
    }
    const Blob& blobValue() const { return *blob_; }

    Value toValue() const;

    static ValueView integer(std::int64_t v) { return ValueView(ValueType::Integer, v); }
    static ValueView money(korva::Money v) { return ValueView(ValueType::Money, v.raw()); }
    static ValueView dateTime(DateTime v) { return ValueView(ValueType::DateTime, v.msecs()); }
    static ValueView floating(double v) {
        ValueView r(ValueType::Float, 0);
        r.d_ = v;
        return r;
    }
    static ValueView text(std::string_view v) {
        ValueView r(ValueType::Text, 0);
        r.p_ = v.data();
        r.len_ = v.size();
        return r;
    }
    static ValueView blob(const Blob& v) {
        ValueView r(ValueType::Blob, 0);
        r.blob_ = &v;
        return r;
    }

private:
    ValueView(ValueType t, std::int64_t i) : type_(t), i_(i) {}
    // 16 bytes: readers take it by value in their inner loops.
    ValueType type_ = ValueType::Null;
    std::uint32_t len_ = 0;
    union {
        std::int64_t i_ = 0;
        double d_;
        const char* p_;
        const Blob* blob_;
    };
};

// A number read into the fixed-point type; beyond its range a database error
// (ORA-01426 numeric overflow), never a wrapped amount.
korva::Money moneyFromUnits(std::int64_t units);
korva::Money moneyFromDouble(double value);

// Text of a number as Oracle's TO_CHAR without a format gives it under the
// fixed NLS profile: "1,5", "-0,25", "10", ",5" is written "0,5".
std::string numberToText(double v);
// Parses "1,5", "-2", "1.234,5" is refused; "1.5" is accepted too.
std::optional<double> textToNumber(std::string_view text);

}  // namespace korva::db
