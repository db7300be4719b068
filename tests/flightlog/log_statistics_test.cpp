/*
 * Checks quantiles with linear interpolation between sorted values, and the interquartile range
 * built on them, including input that has no answer.
 */
#include "flightlog/log_statistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamvela {
namespace {

TEST(LogStatistics, QuantilesLieBetweenTheSortedValues) {
    struct Case {
        std::vector<double> values;
        double p;
        double expected;
    };
    // The position in the sorted values is p * (n - 1): for four values at 0.25 it is 0.75, three
    // quarters of the way from 1 to 2, hence 1.75.
    const std::vector<Case> cases = {
        {{5}, 0.5, 5},
        {{3, 1, 2}, 0.5, 2},
        {{4, 1, 3, 2}, 0.5, 2.5},
        {{1, 2, 3, 4, 5}, 0.25, 2},
        {{1, 2, 3, 4}, 0.25, 1.75},
        {{10, -10}, 0, -10},
        {{10, -10}, 1, 10},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(quantile(c.values, c.p).value_or(1e9), c.expected);
    }
}

TEST(LogStatistics, NoValuesHaveNoQuantileAndNoSpread) {
    EXPECT_FALSE(quantile({}, 0.5));
    EXPECT_FALSE(quantile({1, 2}, 1.5));
    EXPECT_FALSE(interquartileRange({}));
    EXPECT_DOUBLE_EQ(interquartileRange({1, 2, 3, 4, 5}).value_or(-1), 2);
    EXPECT_DOUBLE_EQ(interquartileRange({7, 7, 7}).value_or(-1), 0);
}

} // namespace
} // namespace tamvela
