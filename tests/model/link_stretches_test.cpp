#include "model/link_stretches.h"

#include "model/error.h"
#include "model/point_voltage.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tamvela;

namespace {

bool covers(const Stretches& stretches, std::int32_t metre) {
    for (const auto& [first, last] : stretches) {
        if (first <= metre && metre <= last) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(LinkStretches, EveryMetreOfTheWidthAgainstTheModel) {
    Scenario band433High;
    band433High.lambda = 0.693;
    band433High.txHeight = 5;
    struct Case {
        const char* name;
        Scenario scenario;
        std::int32_t heightM;
        std::int32_t widthM;
        double threshold;
    };
    const Case cases[] = {
        {"start map at 10 m", Scenario{}, 10, 1000, 10},
        {"nulls inside the range", band433High, 100, 1000, 10},
        {"none", Scenario{}, 50, 1000, 1e9},
        {"every metre", Scenario{}, 10, 50, 0},
    };
    for (const Case& c : cases) {
        const Stretches stretches = linkStretches(c.scenario, c.heightM, c.widthM, c.threshold);
        for (std::int32_t a = 1; a <= c.widthM; ++a) {
            EXPECT_EQ(covers(stretches, a), pointVoltage(c.scenario, a, c.heightM) >= c.threshold)
                << c.name << " at " << a << " m";
        }
        // Apart and in order: a stretch begins two metres or more after the last one ends.
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            EXPECT_LE(stretches[i].first, stretches[i].second) << c.name;
            if (i > 0) {
                EXPECT_GT(stretches[i].first, stretches[i - 1].second + 1) << c.name;
            }
        }
    }
    EXPECT_GT(linkStretches(band433High, 100, 1000, 10).size(), 1u);
    EXPECT_EQ(linkStretches(Scenario{}, 10, 50, 0), (Stretches{{1, 50}}));
}

TEST(LinkStretches, AThresholdMetExactlyCounts) {
    const Scenario start;
    const double exactly = pointVoltage(start, 400, 50);
    EXPECT_TRUE(covers(linkStretches(start, 50, 1000, exactly), 400));
    EXPECT_FALSE(covers(linkStretches(start, 50, 1000, std::nextafter(exactly, 1e300)), 400));
}

TEST(LinkStretches, BadInput) {
    for (const std::int32_t widthM : {0, -1, -1000}) {
        EXPECT_TRUE(linkStretches(Scenario{}, 10, widthM, 0).empty()) << widthM;
    }
    Scenario negative;
    negative.P = -1;
    EXPECT_THROW(linkStretches(negative, 50, 10, 10), Error);
}

TEST(LinkReach, GoesPastAnyWidthUntilTheBoundAndStopsAtTheCap) {
    const Scenario start;
    // The start map is 1000 m wide; at 50 m the link holds past it, and the search agrees
    // with the fixed-width one over a width well beyond where it stopped.
    const LinkSearch reach = linkReach(start, 50, 10);
    EXPECT_FALSE(reach.reachedCap);
    ASSERT_FALSE(reach.stretches.empty());
    EXPECT_GT(reach.stretches.back().second, 1000);
    EXPECT_EQ(reach.stretches, linkStretches(start, 50, 100000, 10));

    const LinkSearch ceiling = linkCeiling(start, 800, 10);
    EXPECT_FALSE(ceiling.reachedCap);
    ASSERT_FALSE(ceiling.stretches.empty());
    Stretches everyHeight;
    for (std::int32_t b = 0; b <= 100000; ++b) {
        if (pointVoltage(start, 800, b) >= 10) {
            if (everyHeight.empty() || everyHeight.back().second != b - 1) {
                everyHeight.emplace_back(b, b);
            }
            everyHeight.back().second = b;
        }
    }
    EXPECT_EQ(ceiling.stretches, everyHeight);

    // Every point holds at 0 uV: the search ends at the cap and says so.
    const LinkSearch all = linkReach(start, 50, 0);
    EXPECT_TRUE(all.reachedCap);
    EXPECT_EQ(all.stretches, (Stretches{{1, kLinkSearchCapM}}));
    EXPECT_TRUE(linkCeiling(start, 800, 0).reachedCap);
    // Out of reach from the first metre: nothing is computed.
    EXPECT_TRUE(linkReach(start, 50, 1e12).stretches.empty());
    EXPECT_FALSE(linkReach(start, 50, 1e12).reachedCap);

    Scenario negative;
    negative.P = -1;
    EXPECT_THROW(linkReach(negative, 50, 10), Error);
    EXPECT_THROW(linkCeiling(negative, 50, 10), Error);
}
