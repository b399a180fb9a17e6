/*
 * Rounds on the decimal text of a number, so a tie is judged by its 15 significant digits and not
 * by its binary error: 1.005 to 2 places is a true tie, giving 1.00 half-even and 1.01 half-away.
 */
#include "core/DecimalRounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace korva {
namespace {

double roundText(double value, int places, bool even) {
    if (!std::isfinite(value) || value == 0) return value;
    char buf[40];
    // d.dddddddddddddde±XX: the 15 significant digits and the exponent.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 14);
    // The exponent's sign sits at index 17, after 16 mantissa characters and the 'e'.
    const int exponent = std::atoi(buf + 17);
    // Digit i weighs 10^(exponent - i); keep those down to 10^-places.
    const int keep = exponent + places + 1;
    if (keep >= 15) return value;
    bool up = false;
    std::string kept;
    // A negative `keep` means the value is below a tenth of the last place, so it becomes zero.
    if (keep >= 0) {
        kept = digits.substr(0, static_cast<std::size_t>(keep));
        const std::string rest = digits.substr(static_cast<std::size_t>(keep));
        const bool tie = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
        if (rest[0] > '5' || (rest[0] == '5' && !tie))
            up = true;
        else if (tie)
            up = !even || (!kept.empty() && (kept.back() - '0') % 2 == 1);
    }
    long long whole = kept.empty() ? 0 : std::atoll(kept.c_str());
    // Carries work on the integer: 9.995 keeps 999, which becomes 1000 and then 10.00.
    if (up) ++whole;
    const double result = std::strtod((std::to_string(whole) + "e" + std::to_string(-places)).c_str(), nullptr);
    return value < 0 ? -result : result;
}

}  // namespace

double roundHalfEven(double value, int places) { return roundText(value, places, true); }
double roundHalfAway(double value, int places) { return roundText(value, places, false); }

}  // namespace korva
