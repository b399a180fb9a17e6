/*
 * Holds an amount as a count of ten-thousandths in a 64-bit integer, so sums are exact and
 * rounding is left to products, quotients and explicit calls. Those steps all meet in divRound,
 * which works on 128-bit numerators so that a product or a scaled dividend cannot overflow before
 * it is divided. parse and fromDouble bring outside values in, and format rounds half away before
 * it writes digits. Results beyond 64 bits raise an exception in the arithmetic operators instead
 * of wrapping.
 */
#include "core/Money.h"

#include <cmath>
#include <stdexcept>

namespace korva {
namespace {

// Zero or a negative n gives 1. The callers here pass 0 to 4, so the result is at most 10000.
constexpr std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

std::int64_t checkedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    // The builtin reports the overflow; a plain signed addition that overflowed would be undefined
    // behaviour.
    if (__builtin_add_overflow(a, b, &r)) throw std::overflow_error("Money overflow");
    return r;
}

// Divides with rounding; `even` picks ties-to-even, else ties away from zero.
std::int64_t divRound(__int128 num, __int128 den, bool even) {
    // With a positive divisor, the sign of num alone tells which way is away from zero.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Division truncates toward zero. 2,345 to two decimals is 23450 / 100: q is 234, r is 50 and
    // twice equals den, a tie. Even keeps 234; away gives 235.
    __int128 q = num / den;
    __int128 r = num % den;
    if (r != 0) {
        __int128 twice = (r < 0 ? -r : r) * 2;
        bool up = twice > den || (twice == den && (!even || (q % 2 != 0)));
        // The direction comes from num because q may be 0 and carry no sign: -0,5 to no decimals
        // has q 0 and must become -1 under the away rule.
        if (up) q += (num < 0) ? -1 : 1;
    }
    if (q > INT64_MAX || q < INT64_MIN) throw std::overflow_error("Money overflow");
    return static_cast<std::int64_t>(q);
}

Money roundTo(std::int64_t raw, int decimals, bool even) {
    // Four or more decimals leave the stored value as it is; a negative count is taken as zero.
    if (decimals >= Money::kDecimals) return Money::fromRaw(raw);
    if (decimals < 0) decimals = 0;
    std::int64_t step = pow10(Money::kDecimals - decimals);
    return Money::fromRaw(divRound(raw, step, even) * step);
}

}  // namespace

Money Money::fromDouble(double value) {
    double scaled = std::round(value * kScale);  // std::round: ties away from zero
    // Tested before the cast, since converting NaN, infinity or an out-of-range double to an
    // integer is undefined.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18) throw std::overflow_error("Money overflow");
    return fromRaw(static_cast<std::int64_t>(scaled));
}

std::optional<Money> Money::parse(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Decide which character is the decimal separator.
    std::size_t comma = text.rfind(',');
    std::size_t dot = text.rfind('.');
    char decimalSep = 0;
    if (comma != std::string_view::npos) {
        decimalSep = ',';
    } else if (dot != std::string_view::npos && text.find('.') == dot && text.size() - dot - 1 <= 4 &&
               text.size() - dot - 1 != 3) {
        decimalSep = '.';
    }
    std::int64_t units = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool inFrac = false;
    bool anyDigit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (inFrac) {
                // A fifth decimal is refused, not rounded, so parsing loses no digits.
                if (++fracDigits > kDecimals) return std::nullopt;
                frac = frac * 10 + (c - '0');
            } else {
                // Leaves room for one more digit, the scaling by 10000 and the fraction, so the
                // sum below cannot overflow.
                if (units > (INT64_MAX / kScale - 9) / 10) return std::nullopt;
                units = units * 10 + (c - '0');
            }
        } else if (c == decimalSep && !inFrac) {
            inFrac = true;
        } else if ((c == '.' && decimalSep != '.') && !inFrac) {
            continue;  // thousands separator
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit) return std::nullopt;
    // Pads the fraction to four digits: "0,5" has frac 5 and one digit, giving 5 * 1000 = 5000.
    std::int64_t raw = units * kScale + frac * pow10(kDecimals - fracDigits);
    return fromRaw(negative ? -raw : raw);
}

Money Money::roundHalfEven(int decimals) const { return roundTo(raw_, decimals, true); }
Money Money::roundHalfAway(int decimals) const { return roundTo(raw_, decimals, false); }

Money Money::truncate(int decimals) const {
    if (decimals >= kDecimals) return *this;
    std::int64_t step = pow10(kDecimals - (decimals < 0 ? 0 : decimals));
    // Integer division drops digits toward zero: -23459 to two decimals gives -23400.
    return fromRaw(raw_ / step * step);
}

std::string Money::format(int decimals, bool thousands) const {
    if (decimals > kDecimals) decimals = kDecimals;
    if (decimals < 0) decimals = 0;
    std::int64_t r = roundHalfAway(decimals).raw_;
    bool negative = r < 0;
    // Negated as unsigned, because the magnitude of the lowest 64-bit value has no signed
    // counterpart.
    unsigned long long a = negative ? 0ULL - static_cast<unsigned long long>(r) : static_cast<unsigned long long>(r);
    unsigned long long units = a / kScale;
    unsigned long long frac = (a % kScale) / static_cast<unsigned long long>(pow10(kDecimals - decimals));
    std::string digits = std::to_string(units);
    std::string out;
    if (thousands) {
        int count = 0;
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            if (count > 0 && count % 3 == 0) out.insert(out.begin(), '.');
            out.insert(out.begin(), *it);
            ++count;
        }
    } else {
        out = digits;
    }
    if (decimals > 0) {
        std::string f = std::to_string(frac);
        // Restores leading zeros: a frac of 5 with two decimals prints as "05".
        out += ',' + std::string(decimals - f.size(), '0') + f;
    }
    // The sign is that of the rounded value, so an amount rounded to zero has no minus.
    if (negative) out.insert(out.begin(), '-');
    return out;
}

Money Money::operator+(Money o) const { return fromRaw(checkedAdd(raw_, o.raw_)); }
Money Money::operator-(Money o) const {
    if (o.raw_ == INT64_MIN) throw std::overflow_error("Money overflow");
    return fromRaw(checkedAdd(raw_, -o.raw_));
}
Money Money::operator*(std::int64_t n) const {
    std::int64_t r;
    if (__builtin_mul_overflow(raw_, n, &r)) throw std::overflow_error("Money overflow");
    return fromRaw(r);
}
// The product of two scaled values carries the scale twice, so one is divided out: 100000 * 1500 /
// 10000 = 15000, which is 1,5000.
Money Money::mul(Money o) const { return fromRaw(divRound(static_cast<__int128>(raw_) * o.raw_, kScale, false)); }
Money Money::div(Money o) const {
    if (o.raw_ == 0) throw std::domain_error("division by zero");
    // Scaling the dividend first keeps four decimals: 100000 * 10000 / 30000 rounds to 33333, or
    // 3,3333.
    return fromRaw(divRound(static_cast<__int128>(raw_) * kScale, o.raw_, false));
}

}  // namespace korva
