/*
 * Pins down the number and date masks by comparing formatted results with literal strings.
 */
#include <gtest/gtest.h>

#include "textprinter/Mascaras.h"

using namespace korva::textprinter;

// Zeros in the mask set a minimum of digits, so 7 under "0000" gains zeros while 12345 keeps all
// five digits. The mask is written with a decimal point, but the result has a decimal comma and
// dots between thousands.
TEST(Mascaras, NumbersAsTheListsPrintThem) {
    struct Caso {
        const char* mascara;
        double valor;
        const char* esperado;
    };
    const Caso casos[] = {
        {"0000", 7, "0007"},
        {"0000", 12345, "12345"},  // never cut
        {"000.00", 187.4, "187,40"},
        {"000.00", 5.005, "005,01"},  // ties away from zero
        {"000.00", 1234.5, "1234,50"},
        {"00000.0", 80, "00080,0"},
        {"00000", 80, "00080"},
        {"0000.0", 2.5, "0002,5"},
        {"#,##0.00", 12345.678, "12.345,68"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", 1234567.5, "1.234.567,50"},
        {"########0.00", 12345.678, "12345,68"},
        {"########0.00", 0.004, "0,00"},
        {"########0.00", -3.5, "-3,50"},
    };
    // The rows share this one check, so the message adds the mask and value to identify the
    // failing row.
    for (const auto& c : casos) EXPECT_EQ(FormatFloat(c.mascara, c.valor), c.esperado) << c.mascara << " " << c.valor;
}

TEST(Mascaras, DatesAndTimesInEitherCase) {
    const QDateTime d(QDate(2026, 3, 5), QTime(7, 4));
    EXPECT_EQ(FormatDateTime("DD/MM/YYYY", d), "05/03/2026");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", d), "05/03/2026");
    // After the hours MM means minutes, while between day and year it means the month.
    EXPECT_EQ(FormatDateTime("HH:MM", d), "07:04");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy h:nn", d), "05/03/2026 7:04");
}
