/*
 * Checks the rounding rules, text conversion and arithmetic of the fixed-point amount. Inputs are
 * mostly built with parse and results read back through format or raw, so a fault in either can
 * fail several tests.
 */
#include <gtest/gtest.h>

#include "core/Money.h"

using korva::Money;

TEST(Money, RoundingRulesDifferOnlyOnTies) {
    struct Case {
        const char* in;
        int dec;
        const char* even;
        const char* away;
    };
    const Case cases[] = {
        {"2,345", 2, "2,3400", "2,3500"},  {"2,355", 2, "2,3600", "2,3600"}, {"-2,345", 2, "-2,3400", "-2,3500"},
        {"2,3451", 2, "2,3500", "2,3500"}, {"0,5", 0, "0,0000", "1,0000"},   {"1,5", 0, "2,0000", "2,0000"},
        {"-0,5", 0, "0,0000", "-1,0000"},
    };
    for (const auto& c : cases) {
        Money m = *Money::parse(c.in);
        // Formatting with four decimals shows the stored value without rounding it again.
        EXPECT_EQ(m.roundHalfEven(c.dec).format(4), c.even) << c.in;
        EXPECT_EQ(m.roundHalfAway(c.dec).format(4), c.away) << c.in;
    }
}

TEST(Money, ParseAndFormat) {
    EXPECT_EQ(Money::parse("1.234,56")->raw(), 12345600);
    EXPECT_EQ(Money::parse("1234.56")->raw(), 12345600);
    // Three digits after a single dot make it a thousands separator, so this is 1234, not 1,234.
    EXPECT_EQ(Money::parse("1.234")->raw(), 12340000);
    EXPECT_EQ(Money::parse("-0,0001")->raw(), -1);
    EXPECT_FALSE(Money::parse("1,23456"));
    EXPECT_FALSE(Money::parse("12a"));
    EXPECT_FALSE(Money::parse(""));
    EXPECT_EQ(Money::fromRaw(12345600).format(2, true), "1.234,56");
    EXPECT_EQ(Money::fromRaw(-12345600000).format(2, true), "-1.234.560,00");
    // Five ten-thousandths lie below half a cent and round to zero.
    EXPECT_EQ(Money::fromRaw(5).format(2), "0,00");
}

TEST(Money, Arithmetic) {
    Money a = *Money::parse("10,00");
    Money b = *Money::parse("3,00");
    EXPECT_EQ(a.div(b).format(4), "3,3333");
    EXPECT_EQ(a.mul(*Money::parse("0,15")).format(2), "1,50");
    EXPECT_THROW(a.div(Money()), std::domain_error);
    EXPECT_THROW(Money::fromRaw(INT64_MAX) + Money::fromRaw(1), std::overflow_error);
}
