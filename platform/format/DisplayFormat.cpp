/*
 * Turns numbers, dates and times into text by following picture strings. A number picture is split
 * at its semicolons, the section that suits the value is parsed into a Section, and the value is
 * rounded to decimal digits and laid between that section's literal texts. A date picture is
 * walked from left to right, each run of a letter giving one part of the date or time. formatValue
 * picks between the two by the variant's type, and nothing is kept between calls.
 */
#include "format/DisplayFormat.h"

#include <QLocale>
#include <cmath>
#include <cstdio>

namespace korva::format {

namespace {

// One parsed section of a number picture. ",#0.00##" gives minInt 1, minDec 2, maxDec 4 and
// grouping; a '#' before the point is not counted, since integer digits are never cut.
struct Section {
    QString prefix, suffix;
    int minInt = 0;  // '0's before the point
    int minDec = 0;  // '0's after the point
    int maxDec = 0;  // '0's and '#'s after the point
    bool grouping = false;
    bool hasDigits = false;
};

// Splits at ';' outside quotes.
QStringList splitSections(const QString& picture) {
    // The list starts with one empty entry, so parts[0] exists even for an empty picture.
    QStringList out{QString()};
    QChar quote;
    for (QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out.append(QString());
            continue;
        }
        out.last().append(c);
    }
    return out;
}

Section parseSection(const QString& s) {
    Section sec;
    bool afterPoint = false;
    QChar quote;
    // Literal text goes to the prefix until the first digit placeholder or point, and to the
    // suffix from then on.
    QString* literal = &sec.prefix;
    for (QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal->append(c);
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            sec.hasDigits = true;
            literal = &sec.suffix;
            sec.suffix.clear();  // text between digit placeholders is not kept
            if (afterPoint) {
                ++sec.maxDec;
                // A '0' makes the '#'s before it obligatory too: "0.#0" gives minDec 2.
                if (c == QLatin1Char('0')) sec.minDec = sec.maxDec;
            } else if (c == QLatin1Char('0')) {
                ++sec.minInt;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            sec.hasDigits = true;
            literal = &sec.suffix;
        } else if (c == QLatin1Char(',')) {
            sec.grouping = true;
        } else {
            literal->append(c);
        }
    }
    return sec;
}

// |value| rounded half away from zero to `decimals`, as integer and fraction
// digit strings. Works on the 15 significant digits a double holds, so 1.005
// is a tie, as the user reads it.
void roundDecimal(double value, int decimals, QString& intPart, QString& fracPart) {
    char buf[64];
    // One digit before the point and 14 after it make 15 significant digits. 1.005 prints as
    // 1.00500000000000e+00, so digits become "100500000000000" with pointPos 1; for two decimals
    // keep is 3, digits[3] is '5', and "100" is raised to "101", giving "1" and "01".
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: d.dddddddddddddde[+-]xx
    QString digits;
    digits.append(QLatin1Char(buf[0]));
    int i = 2;
    while (buf[i] != 'e') digits.append(QLatin1Char(buf[i++]));
    const int exp = std::atoi(buf + i + 1);
    // digits represent 0.d1d2... * 10^(exp+1)
    int pointPos = exp + 1;  // digits before the decimal point
    // Below 0.1 the zeros after the point are written out: 0.0005 has exponent -4, so three zeros
    // go in front and pointPos becomes 0.
    if (pointPos < 0) {
        digits.prepend(QString(-pointPos, QLatin1Char('0')));
        pointPos = 0;
    }
    // Makes sure that digits[keep], the first digit dropped, exists: 1e15 has 15 digits here but
    // pointPos 16.
    if (digits.size() < pointPos + decimals + 1)
        digits.append(QString(pointPos + decimals + 1 - digits.size(), QLatin1Char('0')));
    const int keep = pointPos + decimals;
    const bool up = digits[keep] >= QLatin1Char('5');
    digits.truncate(keep);
    if (up) {
        int k = keep - 1;
        while (k >= 0 && digits[k] == QLatin1Char('9')) digits[k--] = QLatin1Char('0');
        if (k >= 0)
            digits[k] = QChar(digits[k].unicode() + 1);
        else {
            // All kept digits were 9, or none was kept: 999.5 without decimals goes from "999" to
            // "000" to "1000", and the point moves right by one.
            digits.prepend(QLatin1Char('1'));
            ++pointPos;
        }
    }
    intPart = digits.left(pointPos);
    fracPart = digits.mid(pointPos);
    while (intPart.size() > 1 && intPart[0] == QLatin1Char('0')) intPart.remove(0, 1);
    // A bare zero becomes empty so that "#" shows nothing for 0; minInt puts zeros back where the
    // picture has '0's.
    if (intPart == QLatin1String("0")) intPart.clear();
}

QString applySection(const Section& sec, double value, bool withMinus, const FormatSettings& fs) {
    if (!sec.hasDigits) return sec.prefix + sec.suffix;
    QString ip, fp;
    roundDecimal(value, sec.maxDec, ip, fp);
    while (fp.size() > sec.minDec && fp.endsWith(QLatin1Char('0'))) fp.chop(1);
    if (ip.size() < sec.minInt) ip.prepend(QString(sec.minInt - ip.size(), QLatin1Char('0')));
    if (sec.grouping) {
        // Goes from right to left so that the positions still to come are not shifted: 1234567
        // gets separators at 4 and then at 1.
        for (int pos = ip.size() - 3; pos > 0; pos -= 3) ip.insert(pos, fs.thousandSeparator);
    }
    QString num = ip;
    if (!fp.isEmpty()) num += fs.decimalSeparator + fp;
    const bool nonZero =
        std::any_of(num.begin(), num.end(), [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); });
    return sec.prefix + ((withMinus && nonZero) ? QStringLiteral("-") : QString()) + num + sec.suffix;
}

// Rounds with the section's own decimals, so -0.004 is zero for "0.00" but not for "0.000".
bool roundsToZero(const Section& sec, double value) {
    QString ip, fp;
    roundDecimal(value, sec.maxDec, ip, fp);
    for (QChar c : ip + fp)
        if (c != QLatin1Char('0')) return false;
    return true;
}

}  // namespace

QString formatFloat(const QString& picture, double value, const FormatSettings& fs) {
    // NaN and infinity must not reach roundDecimal, which reads on until the 'e' that only finite
    // numbers print.
    if (std::isnan(value) || std::isinf(value)) return {};
    const QStringList parts = splitSections(picture);
    const Section pos = parseSection(parts[0]);
    // A value that shows as zero takes the zero section, else the positive one
    // (never a minus or brackets around nothing).
    if (roundsToZero(pos, value)) {
        if (parts.size() >= 3 && !parts[2].isEmpty()) return applySection(parseSection(parts[2]), 0, false, fs);
        return applySection(pos, 0, false, fs);
    }
    // An empty second section falls through to the positive one with a minus. A filled one gets no
    // minus, so -1234.5 with "(#,0.00)" reads "(1.234,50)".
    if (value < 0 && parts.size() >= 2 && !parts[1].isEmpty())
        return applySection(parseSection(parts[1]), value, false, fs);
    return applySection(pos, value, value < 0, fs);
}

QString formatDateTime(const QString& picture, const QDateTime& value) {
    const QString pic =
        picture.compare(QLatin1String("c"), Qt::CaseInsensitive) == 0 ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : picture;
    const QLocale loc(QLocale::Portuguese, QLocale::Brazil);
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool lastWasHour = false;
    bool twelveHour = pic.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    int i = 0;
    const int n = pic.size();
    while (i < n) {
        const QChar c = pic[i];
        const QChar lc = c.toLower();
        // Length of the run of one character, ignoring case; for the date letters it selects the
        // form, as in d, dd, ddd and dddd.
        int run = 1;
        while (i + run < n && pic[i + run].toLower() == lc) ++run;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = pic.indexOf(c, i + 1);
            out += pic.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        // Tested before the single letters and skipped whole; otherwise its 'm' would be read as a
        // month or minute.
        if (pic.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (lc == QLatin1Char('d')) {
            if (run == 1)
                out += QString::number(d.day());
            else if (run == 2)
                out += two(d.day());
            else if (run == 3)
                out += loc.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += loc.dayName(d.dayOfWeek(), QLocale::LongFormat);
            lastWasHour = false;
        } else if (lc == QLatin1Char('m')) {
            // In "hh:mm" the colon leaves lastWasHour set, so "mm" gives minutes. Three or more
            // letters are the month name even there.
            if (lastWasHour && run <= 2)
                out += run == 1 ? QString::number(t.minute()) : two(t.minute());
            else if (run == 1)
                out += QString::number(d.month());
            else if (run == 2)
                out += two(d.month());
            else if (run == 3)
                out += loc.monthName(d.month(), QLocale::ShortFormat);
            else
                out += loc.monthName(d.month(), QLocale::LongFormat);
            lastWasHour = false;
        } else if (lc == QLatin1Char('y')) {
            out += run <= 2 ? two(d.year() % 100) : QString::number(d.year());
            lastWasHour = false;
        } else if (lc == QLatin1Char('h')) {
            int h = t.hour();
            // With am/pm, hours 0 and 12 both show as 12, and 13 shows as 1.
            if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
            out += run == 1 ? QString::number(h) : two(h);
            lastWasHour = true;
        } else if (lc == QLatin1Char('n')) {
            out += run == 1 ? QString::number(t.minute()) : two(t.minute());
            lastWasHour = false;
        } else if (lc == QLatin1Char('s')) {
            out += run == 1 ? QString::number(t.second()) : two(t.second());
            lastWasHour = false;
        } else if (lc == QLatin1Char('z')) {
            out += run >= 3 ? QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0')) : QString::number(t.msec());
            lastWasHour = false;
        } else {
            out += QString(run, c);  // separators keep an hour pending for a following "mm"
        }
        i += run;
    }
    return out;
}

// Booleans and strings are not numbers here even when they would convert, so formatValue gives
// them their plain text.
bool isNumber(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

QString formatValue(const QVariant& value, const QString& picture, const QString& plainText, const FormatSettings& fs) {
    if (value.isNull() || !value.isValid()) return {};
    if (picture.isEmpty()) return plainText;
    if (isNumber(value)) return formatFloat(picture, value.toDouble(), fs);
    switch (value.metaType().id()) {
        case QMetaType::QDate:
            return formatDateTime(picture, value.toDate().startOfDay());
        case QMetaType::QDateTime:
            return formatDateTime(picture, value.toDateTime());
        case QMetaType::QTime:
            // A bare time needs some date to form a QDateTime; date letters in the picture would
            // show this one.
            return formatDateTime(picture, QDateTime(QDate(1899, 12, 30), value.toTime()));
        default:
            return plainText;
    }
}

}  // namespace korva::format
