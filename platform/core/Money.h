#pragma once
// Currency as a fixed-point number with four decimals in a 64-bit integer.
// Two named rounding rules, so that every call site says which one it follows:
//   roundHalfEven  - amounts computed in windows (the desktop's banker's rounding)
//   roundHalfAway  - what the database computes (Oracle's ROUND)
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korva {

class Money {
public:
    static constexpr int kDecimals = 4;
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t raw) {
        Money m;
        m.raw_ = raw;
        return m;
    }
    // Throw std::overflow_error beyond the range (about 9.22e14): a wrapped
    // product would read back as another, possibly negative, amount.
    static constexpr Money fromUnits(std::int64_t units) { return fromRaw(scaled(units, kScale)); }
    static constexpr Money fromCents(std::int64_t cents) { return fromRaw(scaled(cents, 100)); }
    // Nearest fixed-point value, ties away from zero.
    static Money fromDouble(double value);
    // Parses "1234,56", "1.234,56", "-0,5", "1234.56". A comma is the decimal
    // point; without one, a single dot followed by 1, 2 or 4 digits is too
    // (otherwise dots group thousands). Nullopt on anything else or on more
    // than four decimals.
    static std::optional<Money> parse(std::string_view text);

    constexpr std::int64_t raw() const { return raw_; }
    // Whole cents; the value must already be rounded to two decimals.
    constexpr std::int64_t cents() const { return raw_ / 100; }
    double toDouble() const { return static_cast<double>(raw_) / kScale; }

    Money roundHalfEven(int decimals) const;
    Money roundHalfAway(int decimals) const;
    Money truncate(int decimals) const;

    // "1234,56" with the given decimals (rounded half away), optional thousands dots.
    std::string format(int decimals = 2, bool thousands = false) const;

    constexpr bool isZero() const { return raw_ == 0; }
    constexpr auto operator<=>(const Money&) const = default;
    constexpr Money operator-() const { return fromRaw(-raw_); }
    Money operator+(Money o) const;
    Money operator-(Money o) const;
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    // Products and quotients keep four decimals, rounded half away from zero;
    // round again with the rule the call site needs.
    Money operator*(std::int64_t n) const;
    Money mul(Money o) const;
    Money div(Money o) const;  // throws std::domain_error on zero

private:
    static constexpr std::int64_t scaled(std::int64_t v, std::int64_t by) {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(v, by, &r)) throw std::overflow_error("Money overflow");
        return r;
    }
    std::int64_t raw_ = 0;
};

}  // namespace korva
