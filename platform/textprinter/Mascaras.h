#pragma once
// Number and date masks of the text lists, with the separators of the
// module's regional profile (decimal comma, thousands dot).
//
//   FormatFloat("000.00", 187.4)          -> "187,40"
//   FormatFloat("#,##0.00", 12345.678)    -> "12.345,68"
//   FormatDateTime("DD/MM/YYYY", d)       -> "05/03/2026"
//   FormatDateTime("HH:MM", d)            -> "07:30" (MM after hours: minutes)
#include <QDateTime>
#include <QString>

namespace korva::textprinter {

// '0' a digit always printed, '#' a digit printed when significant, the first
// '.' the decimal point, any ',' turns thousands grouping on; a value with
// more decimals than the mask rounds half away from zero.
QString FormatFloat(const QString& mascara, double valor);
// d, m, y, h and n (minutes) in either case; "m" right after an hour is minutes.
QString FormatDateTime(const QString& mascara, const QDateTime& valor);

}  // namespace korva::textprinter
