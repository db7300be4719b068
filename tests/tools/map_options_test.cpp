#include "map_options.h"

#include "model/scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tamvela::parseMapOptions;

namespace {

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

} // namespace

TEST(MapOptions, DefaultsAreTheWindowsStartSettings) {
    const auto parsed = parseMapOptions({"-o", "x.png"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const auto& o = *parsed.options;
    const tamvela::Scenario start;
    EXPECT_EQ(o.scenario.lambda, start.lambda);
    EXPECT_EQ(o.scenario.P, start.P);
    EXPECT_EQ(o.scenario.Gt, start.Gt);
    EXPECT_EQ(o.scenario.Z0, start.Z0);
    EXPECT_EQ(o.scenario.txHeight, start.txHeight);
    EXPECT_EQ(o.scenario.tiltDeg, start.tiltDeg);
    EXPECT_EQ(o.scenario.reflectivityPct, start.reflectivityPct);
    EXPECT_TRUE(o.scenario.groundOn);
    EXPECT_FALSE(o.scenario.echoOnly);
    EXPECT_FALSE(o.scenario.isotropic);
    EXPECT_EQ(o.scaleIndex, 0);
    EXPECT_EQ(o.width, 500);
    EXPECT_EQ(o.height, 300);
    EXPECT_EQ(o.pngPath, "x.png");
}

TEST(MapOptions, SettingsReachTheScenario) {
    const auto parsed = parseMapOptions(
        split("--band 433 --power 2,5 --gain 1e1 --height 3.2 --tilt -100 --reflectivity 0 "
              "--no-ground --echo-only --isotropic --scale 25 --size 1000x20 --threads 3 "
              "--csv g.csv --at -100,10 --at 5,-7"));
    ASSERT_TRUE(parsed.options) << parsed.error;
    const auto& o = *parsed.options;
    EXPECT_EQ(o.scenario.lambda, 0.693);
    EXPECT_EQ(o.scenario.P, 2.0); // read as the window reads its field: "2,5" stops at the comma
    EXPECT_EQ(o.scenario.Gt, 10.0);
    EXPECT_EQ(o.scenario.txHeight, 3.2);
    EXPECT_EQ(o.scenario.tiltDeg, -100);
    EXPECT_EQ(o.scenario.reflectivityPct, 0);
    EXPECT_FALSE(o.scenario.groundOn);
    EXPECT_TRUE(o.scenario.echoOnly);
    EXPECT_TRUE(o.scenario.isotropic);
    EXPECT_EQ(o.scaleIndex, 2);
    EXPECT_EQ(o.width, 1000);
    EXPECT_EQ(o.height, 20);
    EXPECT_EQ(o.threads, 3u);
    EXPECT_EQ(o.csvPath, "g.csv");
    ASSERT_EQ(o.points.size(), 2u);
    EXPECT_EQ(o.points[0], std::make_pair(-100, 10));
    EXPECT_EQ(o.points[1], std::make_pair(5, -7));
}

TEST(MapOptions, RejectsWhatTheModelIsNotDefinedFor) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"--band 30 -o x.png", "--band"},
        {"--scale 5 -o x.png", "--scale"},
        {"--height -0.2 -o x.png", "--height"},
        {"--height 1,5 -o x.png", "--height"},
        {"--height inf -o x.png", "--height"},
        {"--tilt 1.5 -o x.png", "--tilt"},
        {"--tilt 99999999999 -o x.png", "--tilt"},
        {"--reflectivity 101 -o x.png", "--reflectivity"},
        {"--reflectivity -1 -o x.png", "--reflectivity"},
        {"--size 0x10 -o x.png", "--size"},
        {"--size 500 -o x.png", "--size"},
        {"--size 500x300x2 -o x.png", "--size"},
        {"--size 100000x10 -o x.png", "--size"},
        {"--threads 0 -o x.png", "--threads"},
        {"--at 100 ", "--at"},
        {"--at 1.5,2", "--at"},
        {"--power 1e400 -o x.png", "Gleitkommaüberlauf"},
        {"--frequenz 35 -o x.png", "unknown option '--frequenz'"},
        {"-x -o x.png", "unknown option '-x'"},
        {"--isotropic=1 -o x.png", "--isotropic"},
        {"-o x.png extra", "unexpected argument 'extra'"},
        {"-o", "Missing value after '-o'"},
        {"--isotropic", "nothing to do"},
    };
    for (const auto& [line, expected] : cases) {
        const auto parsed = parseMapOptions(split(line));
        EXPECT_FALSE(parsed.options) << line;
        EXPECT_NE(parsed.error.find(expected), std::string::npos) << line << " -> " << parsed.error;
    }
}

TEST(MapOptions, RejectsEmptyFileNames) {
    // An empty name must not pass for "no file asked for".
    const std::vector<std::vector<std::string>> cases{
        {"-o", ""},
        {"-o", "", "--at", "100,10"},
        {"--csv", ""},
        {"--csv", "", "-o", "x.png"},
    };
    for (const auto& args : cases) {
        const auto parsed = parseMapOptions(args);
        EXPECT_FALSE(parsed.options) << args.size() << " args";
        EXPECT_NE(parsed.error.find("file name"), std::string::npos) << parsed.error;
    }
}

TEST(MapOptions, MapsNeedAtLeastOneMetrePerPixel) {
    // The scale rule rounds ties to even: 1000 m over 2000 pixels is 0.5, which rounds to 0.
    struct Case {
        std::string line;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"--size 1999x10 -o x.png", true},
        {"--size 2000x10 -o x.png", false},
        {"--size 2000x10 --csv x.csv", false},
        {"--size 5000x3000 -o x.png", false},
        {"--scale 10 --size 19999x10 -o x.png", true},
        {"--scale 10 --size 20000x10 -o x.png", false},
        {"--scale 25 --size 20000x20000 -o x.png", true},
        {"--size 5000x10 --at 100,10", true}, // points do not use the scale
    };
    for (const auto& c : cases) {
        const auto parsed = parseMapOptions(split(c.line));
        EXPECT_EQ(parsed.options.has_value(), c.accepted) << c.line << " -> " << parsed.error;
        if (!c.accepted) {
            EXPECT_NE(parsed.error.find("--size"), std::string::npos) << parsed.error;
            EXPECT_NE(parsed.error.find("0 m per pixel"), std::string::npos) << parsed.error;
        }
    }
}

TEST(MapOptions, HelpNeedsNoOutput) {
    const auto parsed = parseMapOptions({"--help"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->help);
}

TEST(MapOptions, ValuesAfterEqualsOrAsTheNextArgumentAlike) {
    // A value that starts with "-" is a value, not an option.
    struct Case {
        std::vector<std::string> spaced;
        std::vector<std::string> joined;
    };
    const std::vector<Case> cases{
        {{"--at", "-100,10"}, {"--at=-100,10"}},
        {{"--tilt", "-40", "--at", "5,5"}, {"--tilt=-40", "--at=5,5"}},
        {{"--power", "-0.1", "--at", "5,5"}, {"--power=-0.1", "--at=5,5"}},
        {{"--band", "433", "--size", "50x30", "-o", "-x.png"},
         {"--band=433", "--size=50x30", "-o=-x.png"}},
    };
    for (const auto& c : cases) {
        const auto spaced = parseMapOptions(c.spaced);
        const auto joined = parseMapOptions(c.joined);
        ASSERT_TRUE(spaced.options) << c.spaced.front() << ": " << spaced.error;
        ASSERT_TRUE(joined.options) << c.joined.front() << ": " << joined.error;
        EXPECT_EQ(spaced.options->points, joined.options->points);
        EXPECT_EQ(spaced.options->scenario.tiltDeg, joined.options->scenario.tiltDeg);
        EXPECT_EQ(spaced.options->scenario.P, joined.options->scenario.P);
        EXPECT_EQ(spaced.options->scenario.lambda, joined.options->scenario.lambda);
        EXPECT_EQ(spaced.options->width, joined.options->width);
        EXPECT_EQ(spaced.options->pngPath, joined.options->pngPath);
    }
    const auto negative = parseMapOptions({"--at", "-100,10", "--tilt", "-40"});
    ASSERT_TRUE(negative.options) << negative.error;
    EXPECT_EQ(negative.options->points.at(0), std::make_pair(-100, 10));
    EXPECT_EQ(negative.options->scenario.tiltDeg, -40);
    EXPECT_EQ(parseMapOptions({"-o", "-x.png"}).options->pngPath, "-x.png");
}

TEST(MapOptions, LaterOptionsOverrideEarlierOnes) {
    const auto parsed = parseMapOptions(split("--band 27 --tilt 10 --band 433 --tilt 20 --at 1,1"));
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->scenario.lambda, 0.693);
    EXPECT_EQ(parsed.options->scenario.tiltDeg, 20);
}
