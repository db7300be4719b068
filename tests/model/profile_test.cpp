/*
 * Holds a profile to the point model it is built on: one voltage per whole metre, both ends
 * included, with the model's errors passed on to the caller.
 */
#include "model/profile.h"

#include "model/error.h"
#include "model/point_voltage.h"

#include <gtest/gtest.h>

using namespace tamvela;

TEST(Profile, HoldsEveryMetreFromZeroToTheWidth) {
    const Scenario s;
    const std::vector<double> profile = profileMicrovolts(s, 50, 1000);
    ASSERT_EQ(profile.size(), 1001u);
    for (std::int32_t a : {0, 1, 2, 413, 999, 1000}) {
        EXPECT_EQ(profile[static_cast<std::size_t>(a)], pointVoltage(s, a, 50)) << a;
    }
}

// A width of w gives w + 1 points, so 0 still leaves the point at distance 0; a negative width
// gives an empty profile, not an error.
TEST(Profile, WidthsAtTheEdges) {
    struct Case {
        std::int32_t widthM;
        std::size_t points;
    };
    for (const Case& c : {Case{0, 1}, Case{-1, 0}, Case{-1000, 0}}) {
        EXPECT_EQ(profileMicrovolts(Scenario{}, 10, c.widthM).size(), c.points) << c.widthM;
    }
}

TEST(Profile, APointTheModelCannotComputeRaisesItsError) {
    Scenario negative;
    negative.P = -1;
    EXPECT_THROW(profileMicrovolts(negative, 50, 10), Error);
}
