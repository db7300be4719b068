// The link's settings as both programs take them, value by value in the order given.
#include "settings/link_settings.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

using namespace tamvela;

namespace {

// Runs lists of key and value pairs through setLinkSetting, each list on fresh settings, and
// compares the answer to the last pair and the settings left at the end. Given holds one such list
// with its expected outcome. Answers to earlier pairs are not compared, so those pairs show only
// through the settings they leave behind.
struct Given {
    std::vector<std::pair<std::string_view, std::string_view>> values;
    LinkValue last; // what became of the last value
    LinkSettings expected;
};

// Builds the expected settings for own constants: an empty constant is one that no value gave, and
// name is the ground that stands in for it.
LinkSettings ownGround(GroundName name, std::optional<double> permittivity,
                       std::optional<double> conductivity) {
    LinkSettings settings;
    settings.ground = {GroundChoice::Kind::Own, name, permittivity, conductivity};
    return settings;
}

} // namespace

TEST(LinkSettings, EachValueChangesTheSettingsAsItsOrderSays) {
    LinkSettings wet;
    wet.ground = {GroundChoice::Kind::Named, GroundName::Wet, {}, {}};
    LinkSettings friis;
    friis.receiver = ReceiverKind::Friis;
    friis.rxGainDbi = -100;
    // The losses arrive as 2.5 and then as 1e3; the second is refused, so 2.5 has to stay.
    friis.rxLossesDb = 2.5;
    // The same start can end differently: conductivity 0.15 followed by curve leaves default
    // settings, while 0.15 followed by own is refused and keeps 0.15 beside MediumDry.
    const std::vector<Given> cases{
        // A named ground after an own constant only says where the other constant comes from.
        {{{"permittivity", "30"}, {"ground", "wet"}},
         LinkValue::Taken,
         ownGround(GroundName::Wet, 30, {})},
        {{{"ground", "wet"}, {"conductivity", "0,15"}},
         LinkValue::Taken,
         ownGround(GroundName::Wet, {}, 0.15)},
        {{{"conductivity", "0.15"}, {"ground", "curve"}}, LinkValue::Taken, LinkSettings{}},
        {{{"conductivity", "0.15"}, {"ground", "own"}},
         LinkValue::NotAGround,
         ownGround(GroundName::MediumDry, {}, 0.15)},
        {{{"ground", "wet"}, {"ground", "mud"}}, LinkValue::NotAGround, wet},
        {{{"ground", "wet"}, {"permittivity", "0.5"}}, LinkValue::NotANumberWithin, wet},
        {{{"receiver", "friis"}, {"rx-gain", "-100"}, {"losses", "2.5"}, {"losses", "1e3"}},
         LinkValue::NotANumberWithin,
         friis},
        {{{"receiver", "exact"}}, LinkValue::NotAReceiver, LinkSettings{}},
        {{{"polarisation", "diagonal"}}, LinkValue::NotAPolarisation, LinkSettings{}},
        {{{"roughness", "x"}}, LinkValue::NotANumberWithin, LinkSettings{}},
        {{{"height", "30"}}, LinkValue::NotLinkKey, LinkSettings{}},
    };
    for (const Given& given : cases) {
        LinkSettings settings;
        LinkValue last = LinkValue::Taken;
        for (const auto& [key, value] : given.values) {
            last = setLinkSetting(settings, key, value);
        }
        // back() needs at least one pair, so a case with an empty list cannot be added to the
        // table.
        const auto& [key, value] = given.values.back();
        EXPECT_EQ(last, given.last) << key << " = " << value;
        EXPECT_EQ(settings, given.expected) << key << " = " << value;
    }
}
