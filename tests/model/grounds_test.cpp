/*
 * Checks the electrical constants of the ground kinds as functions of frequency. One test compares
 * fixed values, another requires the lookup by wavelength to match the one by frequency, and a
 * third sweeps kGrounds for distinct names and usable constants. The last expects tamvela::Error
 * for bad input. The tests share no state, so they can run in any order.
 */
#include "model/error.h"
#include "model/grounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string_view>

namespace {

using tamvela::GroundConstants;
using tamvela::GroundName;
using tamvela::groundConstants;

// The constants docs/model.md gives: P.527's below 1 GHz, P.2040's formulas at 2.4 GHz for the
// three kinds of land, water's P.527 constants at every frequency.
TEST(Grounds, ConstantsAtTheBands) {
    struct Case {
        GroundName name;
        double frequencyMhz;
        double permittivity;
        double conductivity;
    };
    // Wet ground at 868 MHz repeats its 35 MHz row because the constants stay flat below 1 GHz.
    // Medium dry ground jumps in conductivity from 0.001 to 0.035 at 1000 MHz, so 1 GHz itself
    // already belongs to the formulas.
    const Case cases[] = {
        {GroundName::VeryDry, 35, 3.0, 0.0001},
        {GroundName::MediumDry, 35, 15.0, 0.001},
        {GroundName::Wet, 35, 30.0, 0.01},
        {GroundName::FreshWater, 35, 80.0, 0.003},
        {GroundName::SeaWater, 35, 70.0, 5.0},
        {GroundName::Wet, 868, 30.0, 0.01},
        {GroundName::VeryDry, 2400, 3.0, 0.00136215},
        {GroundName::MediumDry, 2400, 13.7426, 0.145818},
        {GroundName::Wet, 2400, 21.1367, 0.468129},
        {GroundName::FreshWater, 2400, 80.0, 0.003},
        {GroundName::SeaWater, 2400, 70.0, 5.0},
        // At 1 GHz the formulas give a and c themselves.
        {GroundName::MediumDry, 1000, 15.0, 0.035},
        {GroundName::Wet, 1000, 30.0, 0.15},
    };
    for (const auto& c : cases) {
        const GroundConstants got = groundConstants(c.name, c.frequencyMhz);
        // The tolerance is relative and fits values written to six digits: rounding 0.00136215 can
        // be off by 5e-9, about 3.7e-6 of the value.
        EXPECT_NEAR(got.permittivity, c.permittivity, 5e-6 * c.permittivity)
            << static_cast<int>(c.name) << " at " << c.frequencyMhz;
        EXPECT_NEAR(got.conductivitySPerM, c.conductivity, 5e-6 * c.conductivity)
            << static_cast<int>(c.name) << " at " << c.frequencyMhz;
    }
}

TEST(Grounds, TheWavelengthMeansItsFrequency) {
    for (const auto& ground : tamvela::kGrounds) {
        for (const double mhz : {27.0, 433.0, 2400.0, 5800.0}) {
            // 299.792458 / MHz is the wavelength in metres, for example 0.12491 at 2400.
            // Converting back may round, hence the small relative tolerance instead of equality.
            const auto byWavelength =
                tamvela::groundConstantsAtWavelength(ground.name, 299.792458 / mhz);
            const auto byFrequency = groundConstants(ground.name, mhz);
            EXPECT_NEAR(byWavelength.permittivity, byFrequency.permittivity,
                        1e-12 * byFrequency.permittivity);
            EXPECT_NEAR(byWavelength.conductivitySPerM, byFrequency.conductivitySPerM,
                        1e-12 * byFrequency.conductivitySPerM);
        }
    }
}

// Every ground has its own name in each language, and constants Fresnel's equations take at
// any frequency: εr at least 1, σ at least 0.
TEST(Grounds, NamesAreDistinctAndConstantsValidEverywhere) {
    // A set drops repeated text, so a duplicate name leaves it smaller than kGrounds.
    std::set<std::string_view> keys;
    std::set<std::string_view> labels;
    for (const auto& ground : tamvela::kGrounds) {
        keys.insert(ground.key);
        labels.insert(ground.germanLabel);
        // 999.9 and 1e3 lie on either side of the switch to the formulas.
        for (const double mhz : {1e-3, 1.0, 999.9, 1e3, 1e4, 1e6, 1e9}) {
            const auto c = groundConstants(ground.name, mhz);
            EXPECT_GE(c.permittivity, 1.0) << ground.key << " at " << mhz;
            EXPECT_GE(c.conductivitySPerM, 0.0) << ground.key << " at " << mhz;
            // Infinity would pass both lower bounds above.
            EXPECT_TRUE(std::isfinite(c.permittivity) && std::isfinite(c.conductivitySPerM));
        }
    }
    EXPECT_EQ(keys.size(), tamvela::kGrounds.size());
    EXPECT_EQ(labels.size(), tamvela::kGrounds.size());
}

TEST(Grounds, BadFrequenciesAndNamesAreInvalidOperations) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // NaN fails every ordered comparison, so a plain "<= 0" test would not catch it.
    for (const double bad : {0.0, -35.0, kNaN, kInf}) {
        EXPECT_THROW(groundConstants(GroundName::Wet, bad), tamvela::Error) << bad;
        EXPECT_THROW(tamvela::groundConstantsAtWavelength(GroundName::Wet, bad), tamvela::Error)
            << bad;
    }
    // The frequency is valid here, so only the unknown name can cause the throw.
    EXPECT_THROW(groundConstants(static_cast<GroundName>(99), 35.0), tamvela::Error);
}

} // namespace
