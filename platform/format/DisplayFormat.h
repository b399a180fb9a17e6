#pragma once
// Display formats of report fields and grid footers: the picture strings the
// windows use for numbers ("#,0.00;(#,0.00)", ",#0.00##", "Total:,0") and for
// dates ("dd/mm/yyyy hh:nn:ss"). Separators are those of the module's fixed
// Brazilian profile unless given.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korva::format {

struct FormatSettings {
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
};

// Number picture: up to three sections "positive;negative;zero". Digits: '0'
// always shown, '#' shown when significant; the first '.' is the decimal point;
// any ',' in the picture turns thousands grouping on; quoted text and every
// other character are copied. A negative section formats the absolute value
// (its own signs or brackets take the minus's place). Ties round away from zero.
QString formatFloat(const QString& picture, double value, const FormatSettings& fs = {});

// Date picture: d dd ddd dddd, m mm mmm mmmm, yy yyyy, h hh, n nn (minutes),
// s ss, z zzz, am/pm, "c" (date and time), quoted text; "m" right after an hour
// means minutes.
QString formatDateTime(const QString& picture, const QDateTime& value);

// True for the integer and floating-point variant types.
bool isNumber(const QVariant& v);

// A field value through a display format: numbers and dates by their picture,
// Null as empty text, anything else (or an empty picture) as `plainText`.
QString formatValue(const QVariant& value, const QString& picture, const QString& plainText,
                    const FormatSettings& fs = {});

}  // namespace korva::format
