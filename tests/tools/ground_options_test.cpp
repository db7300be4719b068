// The ground's and the receiver's options: what they set, what they refuse, and that a settings
// file and --versus take them as the command line does.
#include "tool_run.h"
#include "tools/options/map_options.h"

#include "model/grounds.h"
#include "model/point_voltage.h"
#include "model/scenario.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace tamvela {
namespace {

using testing::HasSubstr;

// Speed of light in metres times megahertz, over 2400 MHz: about 0.12491 m. The JSON test below
// compares voltages for exact equality, so this division has to give the very double that --band
// 2400 puts into the scenario.
constexpr double k2400MhzWavelengthM = 299.792458 / 2400;

// The scenario a run with args (and --json, to have something to do) computes with.
Scenario scenarioOf(std::vector<std::string> args) {
    args.emplace_back("--json");
    const ParseResult result = parseMapOptions(args);
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
    // cannot stand in a function that returns one. A refused command line is recorded as a failure
    // and the caller goes on with a default Scenario.
    EXPECT_TRUE(result.options) << result.error;
    return result.options ? result.options->settings.scenario : Scenario{};
}

TEST(GroundOptions, SetTheScenariosGroundAndReceiver) {
    const GroundConstants mediumDry = groundConstants(GroundName::MediumDry, 2400);
    const GroundConstants wet = groundConstants(GroundName::Wet, 2400);
    struct Case {
        std::vector<std::string> args;
        GroundKind kind;
        double permittivity;
        double conductivity;
    };
    // Each case gives at least two words, since the message below reads args.at(1). "0,5" has a
    // decimal comma and must arrive as 0.5. In the last case the later --ground wins: the kind
    // goes back to Curve and the constants are 15 and 0.001, not those of wet ground.
    const std::vector<Case> cases = {
        {{"--band", "2400", "--permittivity", "30", "--conductivity", "0.15"},
         GroundKind::Fresnel,
         30,
         0.15},
        // One constant alone takes the other from medium dry ground at the frequency.
        {{"--band", "2400", "--permittivity", "30"},
         GroundKind::Fresnel,
         30,
         mediumDry.conductivitySPerM},
        {{"--conductivity", "0,5", "--band", "2400"},
         GroundKind::Fresnel,
         mediumDry.permittivity,
         0.5},
        // ... or from the ground named, in either order.
        {{"--permittivity", "40", "--ground", "wet", "--band", "2400"},
         GroundKind::Fresnel,
         40,
         wet.conductivitySPerM},
        // A named ground follows a band given after it.
        {{"--ground", "wet", "--band", "2400"},
         GroundKind::Fresnel,
         wet.permittivity,
         wet.conductivitySPerM},
        {{"--ground", "sea-water", "--band", "35"}, GroundKind::Fresnel, 70, 5},
        {{"--ground", "wet", "--ground", "curve", "--band", "2400"}, GroundKind::Curve, 15, 0.001},
    };
    for (const Case& c : cases) {
        const Scenario s = scenarioOf(c.args);
        EXPECT_EQ(s.groundKind, c.kind) << c.args.front() << " " << c.args.at(1);
        EXPECT_EQ(s.groundPermittivity, c.permittivity) << c.args.front();
        EXPECT_EQ(s.groundConductivitySPerM, c.conductivity) << c.args.front();
    }

    const Scenario s = scenarioOf({"--polarisation", "horizontal", "--roughness", "0.05",
                                   "--receiver", "friis", "--rx-gain", "-3", "--losses", "1.5"});
    EXPECT_EQ(s.polarisation, Polarisation::Horizontal);
    EXPECT_EQ(s.roughnessM, 0.05);
    EXPECT_EQ(s.receiverKind, ReceiverKind::Friis);
    EXPECT_EQ(s.rxGainDbi, -3);
    EXPECT_EQ(s.rxLossesDb, 1.5);
    // Without them the scenario is the model as it always was.
    EXPECT_EQ(scenarioOf({}), Scenario{});
}

TEST(GroundOptions, RefuseNonsenseNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    // "own" is refused as a value of --ground even though the JSON reports that word for a ground
    // given by its constants, so a reported ground_kind cannot always be passed back. "Friis"
    // shows that a receiver's name is matched with its case.
    const std::vector<Case> cases = {
        {{"--ground", "mud"},
         "--ground must be one of curve|very-dry|medium-dry|wet|"
         "fresh-water|sea-water, not 'mud'"},
        {{"--ground", "own"}, "--ground must be one of"},
        {{"--permittivity", "0.5"}, "--permittivity must be a relative permittivity from 1"},
        {{"--permittivity", "nan"}, "--permittivity must be"},
        {{"--conductivity", "-1"}, "--conductivity must be a conductivity in S/m from 0"},
        {{"--polarisation", "circular"}, "--polarisation must be vertical or horizontal"},
        {{"--roughness", "-0.1"}, "--roughness must be a number of metres from 0"},
        {{"--receiver", "Friis"}, "--receiver must be model or friis"},
        {{"--rx-gain", "1e9"}, "--rx-gain must be a gain in dBi from -100 to 100"},
        {{"--losses", "-2"}, "--losses must be losses in dB from 0 to 100"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The query gives the run something to do, so the refusal comes from the option under test
        // and not from an idle command line.
        args.insert(args.end(), {"--at", "1,1"});
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 2) << c.said;
        EXPECT_THAT(run.err, HasSubstr(c.said));
        EXPECT_TRUE(run.out.empty()) << c.said;
    }
}

QJsonObject jsonOf(const std::vector<std::string>& args) {
    // A run that fails is recorded, and output that is not JSON parses to a null document whose
    // object is empty; the callers then read default values instead of crashing.
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
}

// --json reports the ground and receiver, and --at gives the point model's voltage to the last
// digit for the scenario the options stand for.
TEST(GroundOptions, JsonReportsThemAndTheVoltageIsThePointModels) {
    const QJsonObject json =
        jsonOf({"--permittivity", "30", "--conductivity", "0.15", "--band", "2400",
                "--polarisation", "horizontal", "--at", "800,60", "--json"});
    const QJsonObject settings = json["settings"].toObject();
    // Constants given by hand are reported as "own", whereas a named ground is reported by its
    // key.
    EXPECT_EQ(settings["ground_kind"].toString(), "own");
    EXPECT_EQ(settings["ground_permittivity"].toDouble(), 30);
    EXPECT_EQ(settings["ground_conductivity_S_per_m"].toDouble(), 0.15);
    EXPECT_EQ(settings["polarisation"].toString(), "horizontal");
    EXPECT_EQ(settings["receiver"].toString(), "model");

    // The expected scenario is filled in field by field and not parsed, so a mistake in the parser
    // cannot cancel itself out in the comparison.
    Scenario s;
    s.lambda = k2400MhzWavelengthM;
    s.groundKind = GroundKind::Fresnel;
    s.groundPermittivity = 30;
    s.groundConductivitySPerM = 0.15;
    s.polarisation = Polarisation::Horizontal;
    // The comparison below is exact, so the JSON has to carry enough digits for the voltage to
    // read back as the same double.
    const double uV = json["answers"][0]["voltage"]["uV"].toDouble();
    EXPECT_EQ(uV, pointVoltage(s, 800, 60));
    // The curve's voltage there differs, so the ground was not lost on the way.
    EXPECT_NE(uV, pointVoltage(Scenario{.lambda = k2400MhzWavelengthM}, 800, 60));

    // A run without ground options reports the curve, and its permittivity must be present as
    // null: isNull() is false for a field that is absent.
    const QJsonObject curve = jsonOf({"--json"})["settings"].toObject();
    EXPECT_EQ(curve["ground_kind"].toString(), "curve");
    EXPECT_TRUE(curve["ground_permittivity"].isNull());
    EXPECT_TRUE(curve["ground"].toBool()); // the switch, as before
}

TEST(GroundOptions, EveryNamedGroundReportsItsConstants) {
    // Walking the model's table covers a ground added there without a change here. The key serves
    // both as the option's value and as the reported kind, and the expected constants are taken at
    // the frequency of --band 868.
    for (const NamedGround& ground : kGrounds) {
        const QJsonObject settings =
            jsonOf({"--ground", std::string(ground.key), "--band", "868", "--json"})["settings"]
                .toObject();
        const GroundConstants expected = groundConstants(ground.name, 868);
        EXPECT_EQ(settings["ground_kind"].toString().toStdString(), ground.key);
        EXPECT_EQ(settings["ground_permittivity"].toDouble(), expected.permittivity);
        EXPECT_EQ(settings["ground_conductivity_S_per_m"].toDouble(), expected.conductivitySPerM);
    }
}

TEST(GroundOptions, SettingsFilesAndVersusTakeThem) {
    const std::string path = testing::TempDir() + "ground_options.ini";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parser opens it.
    std::ofstream(path) << "[tamvela]\nground=sea-water\npolarisation=horizontal\nreceiver=friis\n"
                           "rx-gain=2\nlosses=1\nroughness=0.1\n";
    const Scenario fromFile = scenarioOf({"--settings", path});
    std::remove(path.c_str());
    Scenario expected;
    expected.groundKind = GroundKind::Fresnel;
    expected.groundPermittivity = 70;
    expected.groundConductivitySPerM = 5;
    expected.polarisation = Polarisation::Horizontal;
    expected.receiverKind = ReceiverKind::Friis;
    expected.rxGainDbi = 2;
    expected.rxLossesDb = 1;
    expected.roughnessM = 0.1;
    // Comparing whole scenarios also shows that the file changed no field beyond those set above.
    EXPECT_EQ(fromFile, expected);

    const ParseResult result =
        parseMapOptions({"--figure", "f.png", "--versus", "--ground sea-water --receiver friis"});
    ASSERT_TRUE(result.options) << result.error;
    const Scenario versus = versusOptions(*result.options).settings.scenario;
    EXPECT_EQ(versus.groundKind, GroundKind::Fresnel);
    EXPECT_EQ(versus.groundConductivitySPerM, 5);
    EXPECT_EQ(versus.receiverKind, ReceiverKind::Friis);
    // The changes belong to the second map alone: the options of the first map still hold the
    // default scenario.
    EXPECT_EQ(result.options->settings.scenario, Scenario{});
}

} // namespace
} // namespace tamvela
