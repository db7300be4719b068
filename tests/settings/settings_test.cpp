// The settings both programs share: every key read one way, and written back as it reads.
#include "settings/setting_keys.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tamvela;

namespace {

// Sets values by key through setSetting and looks at the answer and at the Settings it leaves.
// Single values are tried on default settings first, then the pair of band and frequency, of which
// one at a time is in force. The last test sends settings through settingValue and back through
// setSetting, and the result must compare equal, so both functions have to agree on the text of
// every key.
TEST(Settings, EachValueIsTakenOrRefusedByItsKind) {
    using enum SettingValue;
    struct Case {
        const char* key;
        const char* value;
        SettingValue read;
    };
    // A Taken value must differ from the default, because the loop below also demands that it
    // changed something. Ranges are not the whole rule: tilt 1.5 lies between -180 and 180 and is
    // still NotWithin. A unit is fine for power, gain and threshold, but not for frequency or
    // height.
    const Case cases[] = {
        {"band", "433", Taken},
        {"band", "433.0", NotABand},
        {"frequency", " 144,5 ", Taken},
        {"frequency", "915 MHz", NotANumber},
        {"frequency", "0.5", NotWithin},
        {"frequency", "1e6", NotWithin},
        {"power", "100mW", Taken},
        {"power", "-1", Negative},
        {"power", "1 MW", NotAFieldValue},
        {"gain", "2.15 dBi", Taken},
        {"gain", "dB", NotAFieldValue},
        {"height", "0,25", Taken},
        {"height", "10001", NotWithin},
        {"height", "3 m", NotWithin},
        {"tilt", "-180", Taken},
        {"tilt", "1.5", NotWithin},
        {"tilt", "181", NotWithin},
        {"reflectivity", "101", NotWithin},
        {"no-ground", "true", Taken},
        {"isotropic", "yes", NotTrueOrFalse},
        {"ground", "wet", Taken},
        {"ground", "mud", NotAGround},
        {"polarisation", "up", NotAPolarisation},
        {"receiver", "ear", NotAReceiver},
        {"losses", "-1", NotWithin},
        {"scale", "25", Taken},
        {"scale", "3", NotAScale},
        {"threshold", "-95dBm", Taken},
        {"threshold", "loud", NotAVoltage},
        {"threads", "2", NotASetting},
    };
    for (const Case& c : cases) {
        Settings settings;
        // The copy is what a refused value is measured against: a refusal must leave no half-made
        // change.
        const Settings before = settings;
        const SettingRead read = setSetting(settings, c.key, c.value);
        EXPECT_EQ(read.value, c.read) << c.key << "=" << c.value;
        if (read.value != Taken) {
            EXPECT_EQ(settings, before) << c.key << "=" << c.value << " changed the settings";
        } else {
            EXPECT_NE(settings, before) << c.key << "=" << c.value << " changed nothing";
        }
    }
}

TEST(Settings, ABandAndAFrequencyReplaceEachOther) {
    Settings settings;
    ASSERT_EQ(setSetting(settings, "frequency", "144.5").value, SettingValue::Taken);
    EXPECT_TRUE(settings.isFrequency());
    EXPECT_DOUBLE_EQ(settings.scenario.lambda, wavelengthForMegahertz(144.5));
    // The key that is not in force has no value at all, which lets a writer skip it instead of
    // writing both.
    EXPECT_EQ(settingValue(settings, "band"), std::nullopt);
    EXPECT_EQ(settingValue(settings, "frequency"), "144.5");
    ASSERT_EQ(setSetting(settings, "band", "2400").value, SettingValue::Taken);
    EXPECT_FALSE(settings.isFrequency());
    // Exact equality, since a band's wavelength is the one in the table and not computed again
    // from a frequency.
    EXPECT_EQ(settings.scenario.lambda, kBands[5].wavelengthM);
    EXPECT_EQ(settingValue(settings, "frequency"), std::nullopt);
}

// What settingValue writes, setSetting reads back as the same settings, key by key.
TEST(Settings, WhatIsWrittenReadsBackTheSame) {
    // The empty list sends the defaults through. In the last list the permittivity comes before
    // the ground, the reverse of the table's order, and both orders have to end in the same
    // ground.
    const std::vector<std::vector<std::pair<const char*, const char*>>> given{
        {},
        {{"frequency", "868.125"},
         {"power", "14 dBm"},
         {"gain", "2.15 dBi"},
         {"height", "0.25"},
         {"tilt", "-30"},
         {"reflectivity", "0"},
         {"echo-only", "true"},
         {"no-ground", "true"},
         {"ground", "sea-water"},
         {"roughness", "0.1"},
         {"receiver", "friis"},
         {"rx-gain", "-3"},
         {"scale", "10"},
         {"threshold", "-95dBm"}},
        {{"permittivity", "4"}, {"ground", "wet"}, {"isotropic", "true"}, {"band", "27"}},
    };
    for (const auto& values : given) {
        Settings settings;
        for (const auto& [key, value] : values) {
            ASSERT_EQ(setSetting(settings, key, value).value, SettingValue::Taken) << key;
        }
        Settings readBack;
        // Values go back in the table's order, whatever order they were given in, so the result
        // may not depend on the original order. For the last list band is read back first although
        // it was set last.
        for (const SettingKey& key : settingKeys()) {
            // Keys without a value are left out, such as band while a frequency is in force;
            // readBack keeps its default for them.
            if (const auto value = settingValue(settings, key.name)) {
                ASSERT_EQ(setSetting(readBack, key.name, *value).value, SettingValue::Taken)
                    << key.name << "=" << *value;
            }
        }
        EXPECT_EQ(readBack, settings) << values.size() << " values given";
    }
}

} // namespace
