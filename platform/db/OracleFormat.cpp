/*
 * Turns dates and numbers into text and back under Oracle-style format masks, and does the date
 * and decimal arithmetic that goes with them. Date masks are walked left to right by a chain of
 * prefix tests, so a longer element has to be tested before a shorter one that begins it. Both
 * directions share the upper-case month tables and the case-insensitive prefix match. Number
 * formatting first rounds in decimal, then lays the digits into the mask from the right and adds
 * the sign last. No state is kept between calls, and bad masks or data are reported by throwing
 * DbError.
 */
#include "db/OracleFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/Error.h"
#include "db/SqlTokenizer.h"

namespace korva::db::oracle {

namespace {

// Names are stored in upper case because startsWithCI folds only the text it searches, and
// caseLike only ever lowers letters. Order matters: the index is the month minus one.
const char* kMonths[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                         "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char* kMon[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Monday comes first, matching a dayOfWeek() that runs from 1 for Monday to 7 for Sunday.
const char* kDays[] = {"SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA",
                       "SEXTA-FEIRA",   "SÁBADO",      "DOMINGO"};
const char* kDy[] = {"SEG", "TER", "QUA", "QUI", "SEX", "SÁB", "DOM"};

// The month must already be 1 to 12, since it indexes the table unchecked. February is worked out
// by the Gregorian rule: 1900 gives 28, 2000 gives 29.
int daysIn(int y, int m) {
    static const int k[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2) return (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 29 : 28;
    return k[m - 1];
}

// Only s is folded, and only its ASCII letters, so w must be passed in upper case. A position too
// close to the end simply gives false.
bool startsWithCI(std::string_view s, size_t i, std::string_view w) {
    if (i + w.size() > s.size()) return false;
    for (size_t k = 0; k < w.size(); ++k) {
        char a = s[i + k];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (a != w[k]) return false;
    }
    return true;
}

// UTF-8 aware case of a name: "MARÇO" -> "Março" / "março" following the mask's letters.
std::string caseLike(std::string name, std::string_view mask) {
    // The first two mask letters decide the style: "MONTH" gives "MARÇO", "Month" gives "Março"
    // and "month" gives "março". Later letters are not looked at, which is why callers pass just
    // two characters.
    bool firstUpper = !mask.empty() && mask[0] >= 'A' && mask[0] <= 'Z';
    bool secondUpper = mask.size() > 1 && mask[1] >= 'A' && mask[1] <= 'Z';
    if (firstUpper && secondUpper) return name;
    std::string r;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // A letter after a hyphen counts as a word start, so "Day" gives "Segunda-Feira".
        bool keep = (i == 0 && firstUpper) || (i > 0 && name[i - 1] == '-' && firstUpper);
        if (c >= 'A' && c <= 'Z' && !keep) c = static_cast<unsigned char>(c + 32);
        // Latin-1 supplement capitals in UTF-8: C3 80..9E -> C3 A0..BE
        if (c == 0xC3 && i + 1 < name.size() && !keep) {
            // Ç is C3 87 and becomes C3 A7. Both bytes are consumed here so that the second is not
            // handled again as a character of its own.
            unsigned char d = static_cast<unsigned char>(name[i + 1]);
            if (d >= 0x80 && d <= 0x9E) {
                r += static_cast<char>(c);
                r += static_cast<char>(d + 0x20);
                ++i;
                continue;
            }
        }
        r += static_cast<char>(c);
    }
    return r;
}

// Counts characters by skipping continuation bytes (10xxxxxx), so "MARÇO" counts as 5 although it
// takes 6 bytes.
size_t utf8Length(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Pads by characters rather than bytes, otherwise accented names would come out a column short.
// The widths passed in, 9 and 13, are those of "FEVEREIRO" and "SEGUNDA-FEIRA".
std::string pad(std::string s, size_t width, bool fm) {
    if (fm) return s;
    size_t n = utf8Length(s);
    if (n < width) s.append(width - n, ' ');
    return s;
}

}  // namespace

std::string formatDate(const DateTime& d, std::string_view f) {
    std::string out;
    bool fm = false;
    size_t i = 0;
    // Each pass consumes one element and restarts the chain. Keep YYYY ahead of YY, MONTH ahead of
    // MON, DDD and DD ahead of D, and HH24 ahead of HH, or the short form would match first and
    // leave stray letters behind.
    while (i < f.size()) {
        char c = f[i];
        if (c == '"') {
            size_t e = f.find('"', i + 1);
            // An unclosed quote copies the rest of the mask literally; i then lands past the end
            // and the loop stops.
            if (e == std::string_view::npos) e = f.size();
            out.append(f.substr(i + 1, e - i - 1));
            i = e + 1;
            continue;
        }
        // The width is a minimum filled with zeros, and FM turns that filling off.
        auto num = [&](int v, int width) {
            char b[24];
            if (fm)
                std::snprintf(b, sizeof b, "%d", v);
            else
                std::snprintf(b, sizeof b, "%0*d", width, v);
            out += b;
        };
        if (startsWithCI(f, i, "FM")) {
            // FM is a toggle, not a one-way switch: for 5 March, "FMDD/FMMM" gives "5/03".
            fm = !fm;
            i += 2;
            continue;
        }
        if (startsWithCI(f, i, "YYYY") || startsWithCI(f, i, "RRRR")) {
            num(d.year(), 4);
            i += 4;
            continue;
        }
        if (startsWithCI(f, i, "YY") || startsWithCI(f, i, "RR")) {
            num(d.year() % 100, 2);
            i += 2;
            continue;
        }
        if (startsWithCI(f, i, "MONTH")) {
            out += pad(caseLike(kMonths[d.month() - 1], f.substr(i, 2)), 9, fm);
            i += 5;
            continue;
        }
        if (startsWithCI(f, i, "MON")) {
            out += caseLike(kMon[d.month() - 1], f.substr(i, 2));
            i += 3;
            continue;
        }
        if (startsWithCI(f, i, "MM")) {
            num(d.month(), 2);
            i += 2;
            continue;
        }
        if (startsWithCI(f, i, "MI")) {
            num(d.minute(), 2);
            i += 2;
            continue;
        }
        if (startsWithCI(f, i, "DDD")) {
            // Distance in days from 1 January, plus one: 1 February is 31 days on, so it gives 32.
            int doy = static_cast<int>(d.date().serial() - DateTime::fromParts(d.year(), 1, 1).serial()) + 1;
            num(doy, 3);
            i += 3;
            continue;
        }
        if (startsWithCI(f, i, "DD")) {
            num(d.day(), 2);
            i += 2;
            continue;
        }
        if (startsWithCI(f, i, "DAY")) {
            out += pad(caseLike(kDays[d.dayOfWeek() - 1], f.substr(i, 2)), 13, fm);
            i += 3;
            continue;
        }
        if (startsWithCI(f, i, "DY")) {
            out += caseLike(kDy[d.dayOfWeek() - 1], f.substr(i, 2));
            i += 2;
            continue;
        }
        if (startsWithCI(f, i, "D")) {
            // Day of the week counted from Sunday (Brazilian territory).
            num(d.dayOfWeek() % 7 + 1, 1);
            i += 1;
            continue;
        }
        if (startsWithCI(f, i, "HH24")) {
            num(d.hour(), 2);
            i += 4;
            continue;
        }
        if (startsWithCI(f, i, "HH12") || startsWithCI(f, i, "HH")) {
            // The 12-hour clock has no zero: hours 0 and 12 both show as 12, and 13 shows as 1.
            int h = d.hour() % 12;
            num(h == 0 ? 12 : h, 2);
            i += startsWithCI(f, i, "HH12") ? 4 : 2;
            continue;
        }
        if (startsWithCI(f, i, "SS")) {
            num(d.second(), 2);
            i += 2;
            continue;
        }
        if (startsWithCI(f, i, "AM") || startsWithCI(f, i, "PM")) {
            // The hour picks the text, so AM and PM in the mask are interchangeable.
            out += d.hour() < 12 ? "AM" : "PM";
            i += 2;
            continue;
        }
        if (startsWithCI(f, i, "Q")) {
            num((d.month() - 1) / 3 + 1, 1);
            ++i;
            continue;
        }
        if (startsWithCI(f, i, "WW")) {
            // Weeks are counted in blocks of seven days from 1 January, whatever weekday that is.
            // Day offsets 0 to 6 are week 1, and 31 December falls in week 53.
            int doy = static_cast<int>(d.date().serial() - DateTime::fromParts(d.year(), 1, 1).serial());
            num(doy / 7 + 1, 2);
            i += 2;
            continue;
        }
        if (c == '/' || c == '-' || c == ':' || c == ' ' || c == '.' || c == ',' || c == ';') {
            out += c;
            ++i;
            continue;
        }
        throw DbError(ora::kDateFormat, "date format not recognized");
    }
    return out;
}

// Runs two cursors, i over the mask and p over the text, collecting fields that start at their
// defaults. Ranges are checked after the loop, because the hour depends on a meridiem that may
// come later in the mask.
DateTime parseDate(std::string_view t, std::string_view f, const DateTime& now) {
    int y = now.year(), mo = now.month(), d = 1, h = 0, mi = 0, s = 0;
    bool pm = false, ampm = false;
    size_t i = 0, p = 0;
    auto skipSeparators = [&] {
        // Bytes of 0x80 and above stop the skip, so that part of an accented letter is not
        // swallowed as punctuation.
        while (p < t.size() && !std::isalnum(static_cast<unsigned char>(t[p])) &&
               static_cast<unsigned char>(t[p]) < 0x80)
            ++p;
    };
    // Reads at most maxDigits digits, which is what splits undelimited data: "20240305" under
    // "YYYYMMDD" gives 2024, 03 and 05. Returns the number of digits read, and throws if there are
    // none.
    auto readInt = [&](int maxDigits, int& out) {
        skipSeparators();
        size_t start = p;
        int v = 0;
        while (p < t.size() && p - start < static_cast<size_t>(maxDigits) && t[p] >= '0' && t[p] <= '9')
            v = v * 10 + (t[p++] - '0');
        if (p == start) throw DbError(ora::kDateMismatch, "literal does not match format string");
        out = v;
        return static_cast<int>(p - start);
    };
    // Stores the 1-based position of the first name that matches at p and moves past it.
    auto readName = [&](const char* const* names, int count, int& out) {
        skipSeparators();
        for (int k = 0; k < count; ++k) {
            std::string_view nm = names[k];
            if (startsWithCI(t, p, nm)) {
                out = k + 1;
                p += nm.size();
                return;
            }
        }
        throw DbError(1843, "not a valid month");
    };
    while (i < f.size()) {
        char c = f[i];
        // Data that ends early leaves the remaining elements at their defaults.
        skipSeparators();
        if (p >= t.size()) break;
        // Accepted and skipped: neither modifier changes how the text is read.
        if (startsWithCI(f, i, "FM") || startsWithCI(f, i, "FX")) {
            i += 2;
            continue;
        }
        if (startsWithCI(f, i, "YYYY") || startsWithCI(f, i, "RRRR")) {
            readInt(4, y);
            i += 4;
            continue;
        }
        if (startsWithCI(f, i, "YY") || startsWithCI(f, i, "RR")) {
            // Up to four digits are taken even for a two-digit element. With three or four the
            // year stands as written; the century is added for one or two.
            int n = readInt(4, y);
            if (n <= 2) {
                bool rr = startsWithCI(f, i, "RR");
                int century = now.year() / 100 * 100;
                // RR picks the century by halves. With now in 2024, 49 gives 2049 and 50 gives
                // 1950; with now in 2060, 49 gives 2149 and 50 gives 2050. YY just uses the
                // current century, so 99 in 2024 gives 2099.
                if (rr)
                    y += (y < 50 ? (now.year() % 100 < 50 ? century : century + 100)
                                 : (now.year() % 100 < 50 ? century - 100 : century));
                else
                    y += century;
            }
            i += 2;
            continue;
        }
        if (startsWithCI(f, i, "MONTH")) {
            readName(kMonths, 12, mo);
            i += 5;
            continue;
        }
        if (startsWithCI(f, i, "MON")) {
            readName(kMon, 12, mo);
            i += 3;
            continue;
        }
        if (startsWithCI(f, i, "MM")) {
            readInt(2, mo);
            i += 2;
            continue;
        }
        if (startsWithCI(f, i, "MI")) {
            readInt(2, mi);
            i += 2;
            continue;
        }
        if (startsWithCI(f, i, "DD")) {
            readInt(2, d);
            i += 2;
            continue;
        }
        if (startsWithCI(f, i, "HH24")) {
            readInt(2, h);
            i += 4;
            continue;
        }
        if (startsWithCI(f, i, "HH12") || startsWithCI(f, i, "HH")) {
            readInt(2, h);
            // Marks the hour as 12-hour even when the mask has no AM or PM; it then counts as
            // morning, so 12 becomes 0.
            ampm = true;
            i += startsWithCI(f, i, "HH12") ? 4 : 2;
            continue;
        }
        if (startsWithCI(f, i, "SS")) {
            readInt(2, s);
            i += 2;
            continue;
        }
        if (startsWithCI(f, i, "AM") || startsWithCI(f, i, "PM")) {
            skipSeparators();
            // The text decides, not the mask: "PM" in the data is honoured under an AM element.
            // The flag has effect only when a 12-hour element was read.
            pm = startsWithCI(t, p, "PM");
            p += 2;
            i += 2;
            continue;
        }
        // Nothing is consumed from the text here, since skipSeparators has already passed its
        // punctuation. That is how "05-03-2024" fits "DD/MM/YYYY".
        if (c == '/' || c == '-' || c == ':' || c == ' ' || c == '.' || c == ',' || c == ';' || c == '"') {
            ++i;
            continue;
        }
        throw DbError(ora::kDateFormat, "date format not recognized");
    }
    skipSeparators();
    // Trailing punctuation is tolerated, but real leftovers are not: "05/03/2024 10:00" under
    // "DD/MM/YYYY" ends here.
    if (p < t.size()) throw DbError(1830, "date format picture ends before converting entire input string");
    if (ampm) {
        if (h < 1 || h > 12) throw DbError(1849, "hour must be between 1 and 12");
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        h = h % 12 + (pm ? 12 : 0);
    }
    // Must come before the day check, because daysIn indexes its table by month. The year is
    // clamped to 1 there so that a year below 1 can still reach its own error further down.
    if (mo < 1 || mo > 12) throw DbError(1843, "not a valid month");
    if (d < 1 || d > daysIn(y < 1 ? 1 : y, mo))
        throw DbError(1847, "day of month must be between 1 and last day of month");
    if (h > 23) throw DbError(1850, "hour must be between 0 and 23");
    if (mi > 59) throw DbError(1851, "minutes must be between 0 and 59");
    if (s > 59) throw DbError(1852, "seconds must be between 0 and 59");
    if (y < 1 || y > 9999) throw DbError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    return DateTime::fromParts(y, mo, d, h, mi, s);
}

// Decides only between number and date models. It accepts more than formatNumber does: a model
// with "$" or "PR" passes here and raises 1481 there.
bool isNumberModel(std::string_view fmt) {
    std::string f = sql::upper(fmt);
    if (f.rfind("FM", 0) == 0) f.erase(0, 2);
    if (f.empty()) return false;
    if (f.size() >= 2 && (f.substr(f.size() - 2) == "MI" || f.substr(f.size() - 2) == "PR")) f.resize(f.size() - 2);
    for (char c : f)
        if (std::string_view("09.,GDSL$VBX").find(c) == std::string_view::npos) return false;
    // "D" alone is the day of the week.
    return f != "D";
}

double decimal15(double v, double magnitude) {
    // Zero has no logarithm, and infinities and NaN have no digits to round.
    if (!std::isfinite(v) || v == 0) return v;
    const double a = std::max(std::fabs(v), std::fabs(magnitude));
    if (a >= 1e15) return v;
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Decimals that remain when 15 significant digits are counted from the leading digit of a. For
    // 100.02 - 100, a is 100, so 12 places are kept and the noise beyond them goes, leaving 0.02.
    const int places = 14 - static_cast<int>(std::floor(std::log10(a)));
    // 10^22 is the largest power of ten a double holds exactly, hence the end of the table.
    if (places >= 0 && places <= 22) {
        // The scaled integer and the power of ten are exact, so the division
        // gives the double nearest to the 15-digit decimal.
        return std::round(v * kPow10[places]) / kPow10[places];
    }
    // Just under 10^15 the logarithm can round up to 15, giving -1 here, which must not reach the
    // table.
    if (places < 0) return v;
    // Tiny values: through the decimal text.
    char buf[64];
    // Restates the decimal places as digits after the first of v itself. With a = 3e-10 there are
    // 24 places, so v = 2e-12 keeps 12 digits. A negative count means v lies below the last kept
    // place.
    const int digits = places + static_cast<int>(std::floor(std::log10(std::fabs(v))));  // after the first
    if (digits < 0) return 0.0;
    std::snprintf(buf, sizeof buf, "%.*e", std::min(digits, 14), v);
    return std::strtod(buf, nullptr);
}

double roundDecimal(double v, int places, bool truncate) {
    if (!std::isfinite(v) || v == 0) return v;
    // 15 significant digits stand for the decimal value the double was meant to hold.
    char buf[64];
    // Printing to 15 digits undoes binary error before the tie is judged: 1.005 is stored slightly
    // low but prints as 1.00500000000000, so two places give 1.01. The absolute value is used, so
    // ties move away from zero for both signs.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 14);
    int exp = std::atoi(std::strchr(buf, 'e') + 1);
    // value = 0.d1d2d3... * 10^(exp+1); keep digits up to position exp+1+places
    int keep = exp + 1 + places;
    if (keep < 0) return truncate ? 0.0 : 0.0 * v;
    // Rounding beyond the 15th digit has nothing to cut.
    if (keep >= static_cast<int>(digits.size())) return v;
    bool up = !truncate && digits[static_cast<size_t>(keep)] >= '5';
    std::string kept = digits.substr(0, static_cast<size_t>(keep));
    // With keep at 0 the first digit alone decides: 60 rounded to hundreds keeps no digits, rounds
    // 0 up to 1 and scales it to 100.
    if (kept.empty()) kept = "0";
    // integer of kept digits, then scale
    long double n = std::strtold(kept.c_str(), nullptr);
    if (up) n += 1;
    long double scale = std::pow(10.0L, static_cast<long double>(exp + 1 - keep));
    double r = static_cast<double>(n * scale);
    // Snap to the nearest representation of the rounded decimal.
    if (places > 0) {
        char b2[64];
        std::snprintf(b2, sizeof b2, "%.*f", places, r);
        r = std::strtod(b2, nullptr);
    }
    return v < 0 ? -r : r;
}

// Strips FM and the sign element from the model, splits the rest at the decimal element, fills
// each side, then puts the sign back. With 1234.5, "999G990D00" gives "1.234,50" after three
// blanks.
std::string formatNumber(double v, std::string_view fmtIn) {
    std::string f = sql::upper(fmtIn);
    bool fm = false;
    if (f.rfind("FM", 0) == 0) {
        fm = true;
        f.erase(0, 2);
    }
    bool mi = false, leadingS = false, trailingS = false;
    if (f.size() >= 2 && f.substr(f.size() - 2) == "MI") {
        mi = true;
        f.resize(f.size() - 2);
    }
    // Only one S is taken off, so a second one stays in the model and is rejected below as
    // invalid.
    if (!f.empty() && f.front() == 'S') {
        leadingS = true;
        f.erase(0, 1);
    } else if (!f.empty() && f.back() == 'S') {
        trailingS = true;
        f.pop_back();
    }
    // Split at the decimal element.
    size_t dec = f.find_first_of("D.");
    std::string ip = f.substr(0, dec), fp = dec == std::string::npos ? std::string() : f.substr(dec + 1);
    // D prints the comma of the fixed profile while "." prints itself. Likewise G prints a dot and
    // "," a comma.
    const char decChar = dec == std::string::npos ? 0 : (f[dec] == 'D' ? ',' : '.');
    for (char c : ip)
        if (std::string_view("90G,").find(c) == std::string_view::npos)
            throw DbError(1481, "invalid number format model");
    for (char c : fp)
        if (c != '9' && c != '0') throw DbError(1481, "invalid number format model");
    int decimals = static_cast<int>(fp.size());
    double r = roundDecimal(std::fabs(v), decimals);
    // Judged after rounding, so -0.004 under "0D00" shows no minus.
    bool negative = v < 0 && r != 0;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
    std::string s = buf;
    std::string intDigits = s.substr(0, s.find('.'));
    std::string fracDigits = decimals ? s.substr(s.find('.') + 1) : std::string();
    // A zero integer part counts as having no digits, so only a 0 in the model brings it back: 0.5
    // gives "0,50" under "990D00" but ",50" under "999D00", leading blanks aside.
    if (intDigits == "0") intDigits.clear();
    int positions = 0;
    for (char c : ip)
        if (c == '9' || c == '0') ++positions;
    // Rounding may have added a digit: 999.6 under "999" becomes 1000, which does not fit, and
    // "####" is returned.
    if (static_cast<int>(intDigits.size()) > positions) {
        return std::string(f.size() + (fm ? 0 : 1) + (mi || leadingS || trailingS ? 0 : 0), '#');
    }
    // Integer part, right to left.
    size_t firstZero = ip.find('0');
    std::string outInt;
    int digitPos = 0;  // counted from the right
    bool anyDigit = false;
    std::vector<char> rev;
    for (int k = static_cast<int>(ip.size()) - 1; k >= 0; --k) {
        char c = ip[static_cast<size_t>(k)];
        if (c == '9' || c == '0') {
            // Goes negative once the number has run out of digits; the position is then a forced
            // zero or a blank.
            int idx = static_cast<int>(intDigits.size()) - 1 - digitPos;
            bool forced = firstZero != std::string::npos && static_cast<size_t>(k) >= firstZero;
            if (idx >= 0) {
                rev.push_back(intDigits[static_cast<size_t>(idx)]);
                anyDigit = true;
            } else if (forced) {
                rev.push_back('0');
                anyDigit = true;
            } else {
                rev.push_back(' ');
            }
            ++digitPos;
        } else {  // group separator: only between shown digits
            bool leftShown = false;
            for (int j = k - 1; j >= 0; --j) {
                char cj = ip[static_cast<size_t>(j)];
                if (cj == '9' || cj == '0') {
                    // digitPos has already moved on to the next digit position on the left, the
                    // one that decides whether this separator shows.
                    int idxLeft = static_cast<int>(intDigits.size()) - 1 - digitPos;
                    bool forcedLeft = firstZero != std::string::npos && static_cast<size_t>(j) >= firstZero;
                    leftShown = idxLeft >= 0 || forcedLeft;
                    break;
                }
            }
            rev.push_back(leftShown ? (c == 'G' ? '.' : ',') : ' ');
        }
    }
    outInt.assign(rev.rbegin(), rev.rend());
    // A whole zero without decimals still shows one digit.
    if (!anyDigit && decimals == 0 && !outInt.empty()) outInt.back() = '0';
    // Fraction: FM drops trailing zeros standing in 9 positions.
    std::string outFrac = fracDigits;
    if (fm) {
        // Digits up to the last 0 of the fraction model are kept: 1.5 under "FM990D0099" ends in
        // ",50".
        size_t lastZeroPos = fp.find_last_of('0');
        size_t minLen = lastZeroPos == std::string::npos ? 0 : lastZeroPos + 1;
        while (outFrac.size() > minLen && outFrac.back() == '0') outFrac.pop_back();
    }
    std::string body = outInt;
    // The decimal character stays even when FM has removed the whole fraction: 5 under "FM990D99"
    // gives "5,".
    if (decChar) body += decChar + outFrac;
    // Sign: leading blank or minus right before the first shown character.
    std::string result;
    if (leadingS || trailingS || mi) {
        // S prints a plus or a minus, whereas MI leaves a blank for values that are not negative.
        std::string sign = leadingS || trailingS ? (negative ? "-" : "+") : (negative ? "-" : " ");
        if (leadingS) {
            size_t firstNonBlank = body.find_first_not_of(' ');
            if (firstNonBlank == std::string::npos) firstNonBlank = body.size();
            result = body.substr(0, firstNonBlank) + sign + body.substr(firstNonBlank);
        } else {
            result = body + sign;
        }
    } else {
        size_t firstNonBlank = body.find_first_not_of(' ');
        if (firstNonBlank == std::string::npos) firstNonBlank = body.size();
        // Without a sign element the result gets one extra column on the left. The minus takes the
        // last blank before the digits, so -12 under "9999" gives two blanks and "-12".
        result = " " + body.substr(0, firstNonBlank);
        if (negative) result.back() = '-';
        result += body.substr(firstNonBlank);
    }
    // Runs last so that it also removes the sign column and the blank left by MI.
    if (fm) {
        size_t b = result.find_first_not_of(' ');
        size_t e = result.find_last_not_of(' ');
        result = b == std::string::npos ? std::string() : result.substr(b, e - b + 1);
    }
    return result;
}

// A date on the last day of its month stays on the last day: 28 February 2023 plus one month is 31
// March. Other days are cut to the target month's length, so 30 January lands on the end of
// February.
DateTime addMonths(const DateTime& d, int months) {
    int y = d.year(), m = d.month(), day = d.day();
    bool lastOfMonth = day == daysIn(y, m);
    // Months are counted on one line from year 0, so crossing a year needs no special case:
    // November 2024 plus 3 is 24301, which is 2025 with remainder 1, February.
    int total = y * 12 + (m - 1) + months;
    int ny = total / 12, nm = total % 12 + 1;
    int nd = lastOfMonth ? daysIn(ny, nm) : std::min(day, daysIn(ny, nm));
    return DateTime::fromParts(ny, nm, nd, d.hour(), d.minute(), d.second());
}

DateTime lastDay(const DateTime& d) {
    return DateTime::fromParts(d.year(), d.month(), daysIn(d.year(), d.month()), d.hour(), d.minute(), d.second());
}

// Positive when a is the later date. Equal days, or two month ends such as 31 March and 28
// February 2023, give a whole number and the time of day is ignored.
double monthsBetween(const DateTime& a, const DateTime& b) {
    int months = (a.year() - b.year()) * 12 + (a.month() - b.month());
    bool aLast = a.day() == daysIn(a.year(), a.month()), bLast = b.day() == daysIn(b.year(), b.month());
    if (a.day() == b.day() || (aLast && bLast)) return months;
    double secsA = a.day() * 86400.0 + a.hour() * 3600 + a.minute() * 60 + a.second();
    double secsB = b.day() * 86400.0 + b.hour() * 3600 + b.minute() * 60 + b.second();
    // The remainder is measured against a fixed 31-day month: from 15 January to 1 March is 2 -
    // 14/31, about 1.548.
    return months + (secsA - secsB) / (31 * 86400.0);
}

// Finds the start of the period holding d and, when rounding, moves to the next start from the
// midpoint on: noon, day 16, July, minute 30 or second 30. The format must be a single whole
// element, in either case.
DateTime truncDate(const DateTime& d, std::string_view fmtIn, bool round) {
    std::string f = sql::upper(fmtIn);
    if (f == "DD" || f == "DDD" || f == "J") {
        DateTime base = d.date();
        return round && d.hour() >= 12 ? base.addDays(1) : base;
    }
    if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") {
        DateTime base = DateTime::fromParts(d.year(), d.month(), 1);
        return round && d.day() >= 16 ? addMonths(base, 1) : base;
    }
    if (f == "YYYY" || f == "YEAR" || f == "YY" || f == "Y" || f == "SYYYY" || f == "RRRR" || f == "RR") {
        DateTime base = DateTime::fromParts(d.year(), 1, 1);
        return round && d.month() >= 7 ? DateTime::fromParts(d.year() + 1, 1, 1) : base;
    }
    if (f == "Q") {
        DateTime base = DateTime::fromParts(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
        // Joins the month within the quarter and the day into one number, so 116 is day 16 of the
        // middle month: 15 May goes back to 1 April, 16 May on to 1 July.
        if (round && (d.month() - 1) % 3 * 100 + d.day() >= 116) return addMonths(base, 3);
        return base;
    }
    if (f == "HH" || f == "HH24" || f == "HH12") {
        DateTime base = DateTime::fromParts(d.year(), d.month(), d.day(), d.hour());
        return round && d.minute() >= 30 ? base.addDays(1.0 / 24) : base;
    }
    if (f == "MI") {
        DateTime base = DateTime::fromParts(d.year(), d.month(), d.day(), d.hour(), d.minute());
        // Adding to the millisecond count lets the carry run into the hour and the date.
        return round && d.second() >= 30 ? DateTime::fromMsecs(base.msecs() + 60000) : base;
    }
    if (f == "D" || f == "DY" || f == "DAY") {
        // First day of the week: Sunday (Brazilian territory).
        int back = d.dayOfWeek() % 7;
        DateTime base = d.date().addDays(-back);
        return round && (back > 3 || (back == 3 && d.hour() >= 12)) ? base.addDays(7) : base;
    }
    throw DbError(ora::kDateFormat, "date format not recognized");
}

}  // namespace korva::db::oracle
