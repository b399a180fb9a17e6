/*
 * Runs one table of doubles through both rounding rules and compares each result with its own
 * expected column. Exact ties such as 0.125 separate the rules, while near misses such as 0.1249
 * must come out the same under both.
 */
#include <gtest/gtest.h>

#include "core/DecimalRounding.h"

TEST(DecimalRounding, TiesFollowEachRuleOnTheDecimalText) {
    struct Case {
        double in;
        int places;
        double even;
        double away;
    };
    const Case cases[] = {
        {1.015, 2, 1.02, 1.02},  // stored as 1.01499999...: still a tie
        {0.125, 2, 0.12, 0.13},
        {0.375, 2, 0.38, 0.38},
        {-0.125, 2, -0.12, -0.13},
        {2.5, 0, 2, 3},
        {0.7 * 1.45, 2, 1.02, 1.02},  // a product that lands below its tie
        {0.1249, 2, 0.12, 0.12},
        {0.12501, 2, 0.13, 0.13},
        {251.8 * 300 / 15, 2, 5036, 5036},
        {0.004, 2, 0, 0},
        {0.005, 2, 0, 0.01},
        {1234.56785, 4, 1234.5678, 1234.5679},
        {123456789.125, 2, 123456789.12, 123456789.13},
        {7, 2, 7, 7},
        {0.0000001, 2, 0, 0},
    };
    for (const auto& c : cases) {
        // The comparison tolerates a few units in the last place, and the streamed input
        // identifies a failing row.
        EXPECT_DOUBLE_EQ(korva::roundHalfEven(c.in, c.places), c.even) << c.in;
        EXPECT_DOUBLE_EQ(korva::roundHalfAway(c.in, c.places), c.away) << c.in;
    }
}
