#pragma once
// Oracle's format models and number rules under the fixed NLS profile
// (dates "dd/mm/yyyy", decimal comma, Brazilian Portuguese names).
#include <optional>
#include <string>
#include <string_view>

#include "db/Value.h"

namespace korva::db::oracle {

// TO_CHAR(date, fmt). Throws ORA-01821 on an unknown element.
std::string formatDate(const DateTime& d, std::string_view fmt);
// TO_DATE(text, fmt): separators of the mask and the data need not match.
// Missing parts: year and month of `now`, day 1, time 00:00:00.
DateTime parseDate(std::string_view text, std::string_view fmt, const DateTime& now);
// TO_CHAR(number, fmt) for the models 9 0 D G . , S MI FM. Throws ORA-01481.
std::string formatNumber(double v, std::string_view fmt);
// True when fmt is a number model rather than a date model.
bool isNumberModel(std::string_view fmt);
// Decimal rounding of a double as Oracle's NUMBER would: ties away from zero
// at `places` decimals (negative: tens, hundreds...). truncate cuts instead.
double roundDecimal(double v, int places, bool truncate = false);
// The decimal a computed double stands for: rounded to 15 significant digits
// (all a double holds reliably), so 0.1 + 0.2 gives the double of 0.3 and
// 4.35 * 100 that of 435. Integers below 10^15 come back unchanged.
// `magnitude` is the largest operand a sum came from: its error is relative to
// that operand, so 100.02 - 100 is rounded at 15 digits of 100 and gives 0.02.
double decimal15(double v, double magnitude = 0);
// TRUNC / ROUND of a date with a format ("MM", "YYYY", "DD", "HH24", "MI", "D").
DateTime truncDate(const DateTime& d, std::string_view fmt, bool round);
// ADD_MONTHS with Oracle's month-end rule.
DateTime addMonths(const DateTime& d, int months);
DateTime lastDay(const DateTime& d);
double monthsBetween(const DateTime& a, const DateTime& b);

}  // namespace korva::db::oracle
