/*
 * Checks the wording of amounts given in cents, and that upper-casing leaves accented letters
 * alone.
 */
#include <gtest/gtest.h>

#include "format/Extenso.h"

namespace korva::format {
namespace {

TEST(Extenso, WritesAmountsWithTheCurrencyWords) {
    // The numbers are cents: 1234567 means 12345 reais and 67 centavos. The rows cover "cem"
    // against "cento e um", "de" after whole millions, and a dropped minus sign.
    const std::pair<long long, const char*> casos[] = {
        {0, "zero reais"},
        {1, "um centavo"},
        {100, "um real"},
        {101, "um real e um centavo"},
        {1550, "quinze reais e cinquenta centavos"},
        {10000, "cem reais"},
        {10100, "cento e um reais"},
        {100000, "mil reais"},
        {150000, "mil e quinhentos reais"},
        {250000, "dois mil e quinhentos reais"},
        {1234567, "doze mil trezentos e quarenta e cinco reais e sessenta e sete centavos"},
        {100000000, "um milhão de reais"},
        {300000000, "três milhões de reais"},
        {125000000, "um milhão duzentos e cinquenta mil reais"},
        {-2000, "vinte reais"},
    };
    // The cents are printed on failure to tell the rows apart.
    for (const auto& [centavos, texto] : casos)
        EXPECT_EQ(Extenso(korva::Money::fromCents(centavos)), QString::fromUtf8(texto)) << centavos;
    EXPECT_EQ(MaiusculasAZ("três milhões de reais"), "TRêS MILHõES DE REAIS");
}

}  // namespace
}  // namespace korva::format
