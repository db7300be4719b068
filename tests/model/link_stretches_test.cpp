#include "model/link_stretches.h"

#include "model/bands.h"
#include "model/error.h"
#include "model/point_voltage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace tamvela;

namespace {

// The stretches of the samples k * stepM, k from first to last, where voltage(position) is at
// least threshold, found by looking at every sample: the reference for the searches.
template <class Voltage>
Stretches everySample(std::int64_t first, std::int64_t last, double stepM, double threshold,
                      Voltage voltage) {
    Stretches stretches;
    bool inside = false;
    for (std::int64_t k = first; k <= last; ++k) {
        const double position = static_cast<double>(k) * stepM;
        const bool holds = voltage(position) >= threshold;
        if (holds && !inside) {
            stretches.emplace_back(position, position);
        } else if (holds) {
            stretches.back().second = position;
        }
        inside = holds;
    }
    return stretches;
}

Scenario band2400() {
    Scenario s;
    s.lambda = wavelengthForMegahertz(2400);
    return s;
}

} // namespace

TEST(LinkReach, AgreesWithEverySampleAlongTheHeightAndAcrossIt) {
    Scenario band433High;
    band433High.lambda = 0.693;
    band433High.txHeight = 5;
    struct Case {
        const char* name;
        Scenario scenario;
        double fixedM; // the height of a reach, the distance of a ceiling
        double threshold;
        double stepM;
    };
    const Case cases[] = {
        {"start map at 10 m", Scenario{}, 10, 10, 1},
        {"start map at 50 m", Scenario{}, 50, 10, 1},
        {"nulls inside the range", band433High, 100, 10, 1},
        {"2.4 GHz, every quarter metre", band2400(), 5, 20, 0.25},
        {"between the metres", Scenario{}, 12.5, 10, 0.5},
    };
    for (const Case& c : cases) {
        const LinkSearch reach = linkReach(c.scenario, c.fixedM, c.threshold, c.stepM);
        EXPECT_FALSE(reach.reachedCap) << c.name;
        ASSERT_FALSE(reach.stretches.empty()) << c.name;
        // Well past where the search stopped, no sample holds that it missed.
        const auto last = static_cast<std::int64_t>(reach.stretches.back().second / c.stepM) * 4;
        EXPECT_EQ(reach.stretches,
                  everySample(0, last, c.stepM, c.threshold,
                              [&](double a) { return pointVoltage(c.scenario, a, c.fixedM); }))
            << c.name;

        const LinkSearch ceiling = linkCeiling(c.scenario, 8 * c.fixedM, c.threshold, c.stepM);
        ASSERT_FALSE(ceiling.stretches.empty()) << c.name;
        const auto top = static_cast<std::int64_t>(ceiling.stretches.back().second / c.stepM) * 4;
        EXPECT_EQ(ceiling.stretches,
                  everySample(0, top, c.stepM, c.threshold,
                              [&](double b) { return pointVoltage(c.scenario, 8 * c.fixedM, b); }))
            << c.name;
    }
    EXPECT_GT(linkReach(band433High, 100, 10).stretches.size(), 1u);
}

TEST(LinkReach, AThresholdMetExactlyCounts) {
    const Scenario start;
    const double exactly = pointVoltage(start, 400, 50);
    const auto covers = [](const LinkSearch& search, double position) {
        for (const auto& [first, last] : search.stretches) {
            if (first <= position && position <= last) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(covers(linkReach(start, 50, exactly), 400));
    EXPECT_FALSE(covers(linkReach(start, 50, std::nextafter(exactly, 1e300)), 400));
}

TEST(LinkReach, StopsAtTheCapAndComputesNothingOutOfReach) {
    const Scenario start;
    // Every point holds at 0 uV: the search ends at the cap and says so.
    const LinkSearch all = linkReach(start, 50, 0);
    EXPECT_TRUE(all.reachedCap);
    EXPECT_EQ(all.stretches, (Stretches{{0, kLinkSearchCapM}}));
    EXPECT_TRUE(linkCeiling(start, 800, 0).reachedCap);
    // Out of reach from the first sample: nothing is computed.
    EXPECT_TRUE(linkReach(start, 50, 1e12).stretches.empty());
    EXPECT_FALSE(linkReach(start, 50, 1e12).reachedCap);
}

TEST(LinkReach, APatternFinerThanTwoStepsIsNamedAndAFinerStepShowsIt) {
    // At 2.4 GHz the nulls near the antenna lie under a metre apart: the whole metres see a few
    // stretches where there are many, and the answer says how fine the pattern is.
    const LinkSearch metres = linkReach(band2400(), 5, 100);
    ASSERT_TRUE(metres.finerPatternM.has_value());
    EXPECT_LT(*metres.finerPatternM, 2.0);
    EXPECT_GT(*metres.finerPatternM, 0.5);
    const LinkSearch fine = linkReach(band2400(), 5, 100, 0.01);
    EXPECT_FALSE(fine.finerPatternM.has_value());
    EXPECT_GT(fine.stretches.size(), metres.stretches.size());

    // At 35 MHz the pattern spans hundreds of metres; without a ground there is none at all.
    EXPECT_FALSE(linkReach(Scenario{}, 50, 10).finerPatternM.has_value());
    Scenario noGround = band2400();
    noGround.groundOn = false;
    EXPECT_FALSE(linkReach(noGround, 5, 100).finerPatternM.has_value());
    EXPECT_FALSE(linkCeiling(noGround, 50, 100).finerPatternM.has_value());
    EXPECT_TRUE(linkCeiling(band2400(), 5, 100).finerPatternM.has_value());
}

TEST(LinkReach, BadInput) {
    Scenario negative;
    negative.P = -1;
    EXPECT_THROW(linkReach(negative, 50, 10), Error);
    EXPECT_THROW(linkCeiling(negative, 50, 10), Error);
    for (const double step : {0.0, -1.0, 0.001, 1.5, std::nan("")}) {
        EXPECT_THROW(linkReach(Scenario{}, 50, 10, step), std::invalid_argument) << step;
        EXPECT_THROW(linkCeiling(Scenario{}, 50, 10, step), std::invalid_argument) << step;
    }
}
