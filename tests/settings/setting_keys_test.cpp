// The key table: one row per setting, which the front ends read rather than repeat.
#include "model/bands.h"
#include "settings/setting_keys.h"

#include <gtest/gtest.h>

#include <set>

using namespace tamvela;

namespace {

// Checks the table of setting keys and the functions that read it: rows are complete and found by
// name, limits agree with the model, typed band and scale names become indices, and switches reach
// their Scenario fields. Two of the tests loop over settingKeys(), so a new row is covered there
// without further code, while the spelled-out list of names has to be extended by hand.
TEST(SettingKeys, everyRowIsWhole) {
    std::set<std::string> names;
    for (const SettingKey& key : settingKeys()) {
        EXPECT_TRUE(names.insert(key.name).second) << key.name << " twice";
        EXPECT_FALSE(key.help.empty()) << key.name;
        EXPECT_FALSE(key.germanLabel.empty()) << key.name;
        EXPECT_EQ(key.valueName.empty(), key.grammar == ValueGrammar::onOff) << key.name;
        EXPECT_LE(key.lowest, key.highest) << key.name;
        // Compares addresses: the lookup has to return the table's own row, not a copy of it.
        EXPECT_EQ(findSettingKey(key.name), &key);
    }
    EXPECT_EQ(findSettingKey("threads"), nullptr);
    // An unknown name gets the table's size as its index, one past the last row, so the result
    // needs a check before it is used as an index.
    EXPECT_EQ(settingKeyIndex("threads"), settingKeys().size());
}

TEST(SettingKeys, limitsComeFromTheModel) {
    EXPECT_EQ(settingKey("frequency").lowest, kMinMegahertz);
    EXPECT_EQ(settingKey("frequency").highest, kMaxMegahertz);
    struct Case {
        const char* key;
        double value;
        bool within;
    };
    // Both ends belong to the range: 10000 is a height, 10000.01 is not. NaN compares false with
    // everything, so a check that only asked "below lowest or above highest" would let it through.
    const Case cases[] = {
        {"height", 0, true},       {"height", 10000, true},
        {"height", -0.001, false}, {"height", 10000.01, false},
        {"tilt", -180, true},      {"tilt", 180, true},
        {"tilt", 100000, false},   {"reflectivity", 101, false},
        {"frequency", 0.5, false}, {"height", std::nan(""), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withinLimits(settingKey(c.key), c.value), c.within) << c.key << " " << c.value;
    }
}

TEST(SettingKeys, toolNamesAreReadOneWay) {
    // Indices count from zero in the order of kBands, which is 27, 35, 40, 433, 868, 2400, so 2400
    // has index 5.
    EXPECT_EQ(bandIndexForToolName("2400"), std::optional<std::size_t>(5));
    EXPECT_EQ(bandIndexForToolName(" \t35\t "), std::optional<std::size_t>(1));
    // Names are matched as text once the outer blanks are gone, so the same number written
    // otherwise is no name.
    EXPECT_EQ(bandIndexForToolName("35.0"), std::nullopt);
    EXPECT_EQ(scaleIndexForToolName("25"), std::optional<std::size_t>(2));
    EXPECT_EQ(scaleIndexForToolName("2 5"), std::nullopt);
    EXPECT_EQ(toolNames(kBands, "|", "|"), "27|35|40|433|868|2400");
    EXPECT_EQ(settingKeyList(),
              "band, frequency, power, gain, height, tilt, reflectivity, "
              "no-ground, echo-only, isotropic, ground, permittivity, conductivity, "
              "polarisation, roughness, receiver, rx-gain, losses, scale and "
              "threshold");
}

TEST(SettingKeys, switchesSetTheirScenarioFields) {
    Scenario scenario;
    EXPECT_TRUE(applySwitchSetting(scenario, "no-ground", true));
    // The key has the opposite sense to its field: no-ground switched on means groundOn is false.
    EXPECT_FALSE(scenario.groundOn);
    EXPECT_TRUE(applySwitchSetting(scenario, "echo-only", true));
    EXPECT_TRUE(scenario.echoOnly);
    EXPECT_TRUE(applySwitchSetting(scenario, "isotropic", true));
    EXPECT_TRUE(scenario.isotropic);
    EXPECT_FALSE(applySwitchSetting(scenario, "tilt", true));
    for (const SettingKey& key : settingKeys()) {
        Scenario s;
        const bool isSwitch = key.grammar == ValueGrammar::onOff;
        // The answer tells whether the key is a switch, not whether anything changed: switching
        // off what is already off still returns true.
        EXPECT_EQ(applySwitchSetting(s, key.name, false), isSwitch) << key.name;
        EXPECT_FALSE(switchSettingOn(s, key.name)) << key.name;
        applySwitchSetting(s, key.name, true);
        EXPECT_EQ(switchSettingOn(s, key.name), isSwitch) << key.name;
        EXPECT_EQ(switchSettingOn(Scenario{}, key.name), false) << key.name;
    }
}

} // namespace
