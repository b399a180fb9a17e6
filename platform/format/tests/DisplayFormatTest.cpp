/*
 * Pins the text that number pictures, date pictures and mixed variant values must produce. The
 * number cases sit in a table that one loop runs with the default separators.
 */
#include <gtest/gtest.h>

#include "format/DisplayFormat.h"

using namespace korva::format;

// One row of the table; both strings are UTF-8 and are converted when compared.
struct FloatCase {
    const char* picture;
    double value;
    const char* expected;
};

// Some rows hold a rule at its edge: 999.5 must carry into a fourth digit, which then brings in a
// separator, and 1e15 has more integer digits than the 15 that rounding works with.
TEST(DisplayFormat, NumberPictures) {
    const FloatCase cases[] = {
        {"#,0.00;(#,0.00)", 1234.5, "1.234,50"},
        {"#,0.00;(#,0.00)", -1234.5, "(1.234,50)"},
        {"#,0.00;(#,0.00)", 0, "0,00"},
        {"#,0.00;-#,0.00", -0.004, "0,00"},  // shows as zero: no minus
        {"0.00", -0.004, "0,00"},
        {"0.00", -1.5, "-1,50"},
        {",#0.00##", 1234.5, "1.234,50"},
        {",#0.00##", 1.23456, "1,2346"},
        {",#0.00##", 2.1, "2,10"},
        {"Total:,0", 1234, "Total:1.234"},
        {"0 %", 5, "5 %"},
        {"#,0.0;-#,0.0", -1234.56, "-1.234,6"},
        {"#,0.000;-#,0.000", 0.0005, "0,001"},  // ties away from zero
        {"0.00", 1.005, "1,01"},                // as the user reads it, not as binary holds it
        {"0.00", 2.675, "2,68"},
        {"0.00", 0.125, "0,13"},
        {"#", 0, ""},
        {"000", 7, "007"},
        {"#,##0", 1234567, "1.234.567"},
        {"#,0", 999.5, "1.000"},
        {"\"R$ \"#,0.00", 10, "R$ 10,00"},
        {"#,0.00;-#,0.00;'zero'", 0.001, "zero"},
        {"#,0.####", 1e-7, "0"},
        {"#,0", 1e15, "1.000.000.000.000.000"},
    };
    for (const FloatCase& c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.picture), c.value), QString::fromUtf8(c.expected))
            << c.picture << " " << c.value;
}

// Day 1, month 2, hour 9, minute 5 and second 7 all differ, so a letter read as the wrong part
// changes the text.
TEST(DisplayFormat, DatePictures) {
    const QDateTime t(QDate(2024, 2, 1), QTime(9, 5, 7));
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn:ss", t), "01/02/2024 09:05:07");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:mm", t), "01/02/2024 09:05");  // "mm" after an hour: minutes
    EXPECT_EQ(formatDateTime("d/m/yy", t), "1/2/24");
    EXPECT_EQ(formatDateTime("c", t), "01/02/2024 09:05:07");
    EXPECT_EQ(formatDateTime("dd 'de' mmmm", t), "01 de fevereiro");
}

// The third argument is the plain text: a null value must ignore it, while a string or an empty
// picture must return it.
TEST(DisplayFormat, ValuesByType) {
    EXPECT_EQ(formatValue(QVariant(), "#,0.00", "x"), "");
    EXPECT_EQ(formatValue(QVariant(12.5), "#,0.00", "12.5"), "12,50");
    EXPECT_EQ(formatValue(QVariant(qlonglong(1500)), "#,0", "1500"), "1.500");
    EXPECT_EQ(formatValue(QVariant(QDate(2024, 3, 9)), "dd/mm/yyyy", "x"), "09/03/2024");
    EXPECT_EQ(formatValue(QVariant(QString("abc")), "#,0.00", "abc"), "abc");
    EXPECT_EQ(formatValue(QVariant(12.5), "", "12,5"), "12,5");
}
