/*
 * Checks how the words of a command line become the map tool's options or a refusal. Each parsing
 * test hands parseMapOptions a list of words, directly or cut from one line by split, and looks at
 * the options it returns or at its error text. Many tests loop over tables of cases, so a new rule
 * can often be covered by adding a row. The later tests walk the program's own tables of bands,
 * scales, options and setting keys and hold the parser and the help text against them. The tests
 * share no state and can run in any order.
 */
#include "settings/setting_keys.h"
#include "tools/options/map_option_table.h"
#include "tools/options/map_options.h"

#include "model/bands.h"
#include "model/scenario.h"
#include "settings/settings_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

using tamvela::parseMapOptions;

using testing::HasSubstr;

namespace {

// The words of line, split at blanks; a 'quoted part' is one word without its quotes.
std::vector<std::string> split(const std::string& line) {
    // Only the blank character splits, and double quotes and tabs pass through as ordinary
    // characters, which the --versus cases rely on. There is no way to write an empty word here:
    // '' adds nothing, so tests that need an empty argument pass a vector instead.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (char c : line) {
        // A quote switches the state without ending the word, so text touching a quoted part is
        // joined to it: a'b c'd gives one word, ab cd.
        if (c == '\'') {
            quoted = !quoted;
        } else if (c == ' ' && !quoted) {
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
    // The numbers of the scenario are compared with a default-constructed one, so the model can
    // change its start values without breaking those lines; the switches, the size and the
    // threshold are spelled out and would have to be changed here.
    const tamvela::Scenario start;
    EXPECT_EQ(o.settings.scenario.lambda, start.lambda);
    EXPECT_EQ(o.settings.scenario.P, start.P);
    EXPECT_EQ(o.settings.scenario.Gt, start.Gt);
    EXPECT_EQ(o.settings.scenario.Z0, start.Z0);
    EXPECT_EQ(o.settings.scenario.txHeight, start.txHeight);
    EXPECT_EQ(o.settings.scenario.tiltDeg, start.tiltDeg);
    EXPECT_EQ(o.settings.scenario.reflectivityPct, start.reflectivityPct);
    EXPECT_TRUE(o.settings.scenario.groundOn);
    EXPECT_FALSE(o.settings.scenario.echoOnly);
    EXPECT_FALSE(o.settings.scenario.isotropic);
    EXPECT_EQ(o.settings.scaleIndex, 0);
    EXPECT_EQ(o.settings.width, 500);
    EXPECT_EQ(o.settings.height, 300);
    EXPECT_EQ(o.mapPath, "x.png");
    EXPECT_EQ(o.mapFormat, "png");
    EXPECT_EQ(o.threshold.microvolts, 10.0);
    EXPECT_EQ(o.threshold.text, "10 uV");
    // Tells a threshold typed by the user from the default, even when both are 10 uV.
    EXPECT_FALSE(o.thresholdGiven);
    EXPECT_EQ(o.settings.bandText, "35 MHz");
}

TEST(MapOptions, SettingsReachTheScenario) {
    // The values are chosen away from the defaults, 433 MHz against 35 and 1000x20 against
    // 500x300, so an option that was parsed and then dropped would show.
    const auto parsed = parseMapOptions(
        split("--band 433 --power 2.5 --gain 1e1 --height 3.2 --tilt -100 --reflectivity 0 "
              "--no-ground --echo-only --isotropic --scale 25 --size 1000x20 --threads 3 "
              "--csv g.csv --at -100,10 --at 5,7"));
    ASSERT_TRUE(parsed.options) << parsed.error;
    const auto& o = *parsed.options;
    // The model's table value for the 433 MHz band, not 299.792458 / 433, which is about 0.6924.
    EXPECT_EQ(o.settings.scenario.lambda, 0.693);
    EXPECT_EQ(o.settings.scenario.P, 2.5);
    EXPECT_EQ(o.settings.scenario.Gt, 10.0);
    EXPECT_EQ(o.settings.scenario.txHeight, 3.2);
    EXPECT_EQ(o.settings.scenario.tiltDeg, -100);
    EXPECT_EQ(o.settings.scenario.reflectivityPct, 0);
    EXPECT_FALSE(o.settings.scenario.groundOn);
    EXPECT_TRUE(o.settings.scenario.echoOnly);
    EXPECT_TRUE(o.settings.scenario.isotropic);
    // The position in the list of scales 1, 10 and 25 km, not the number of kilometres.
    EXPECT_EQ(o.settings.scaleIndex, 2);
    EXPECT_EQ(o.settings.width, 1000);
    EXPECT_EQ(o.settings.height, 20);
    EXPECT_EQ(o.threads, 3u);
    EXPECT_EQ(o.csvPath, "g.csv");
    using tamvela::Query;
    // Queries add up in the order given, whereas a setting given twice keeps the later value.
    const std::vector<Query> points{{Query::Kind::point, -100, 10, {}},
                                    {Query::Kind::point, 5, 7, {}}};
    EXPECT_EQ(o.queries, points);
}

TEST(MapOptions, RejectsWhatTheModelIsNotDefinedFor) {
    // Each pair is a command line and a piece of the message it must be refused with. The lines
    // carry an output or a query where the fault lies elsewhere, because a line with nothing to do
    // is refused for that alone. Several numbers sit just past a limit: 2147483648 is one more
    // than the largest 32-bit int, 1025 threads and a width of 20001 are one more than allowed,
    // and 0.99 and 100000.1 MHz lie just outside the range of frequencies.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"--band 30 -o x.png", "--band"},
        {"--frequency -5 -o x.png", "--frequency"},
        {"--frequency 35MHz -o x.png", "--frequency"},
        {"--scale 5 -o x.png", "--scale"},
        {"--height -0.2 -o x.png", "--height"},
        {"--height 1,5,0 -o x.png", "--height"},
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
        {"--at 1,5,2", "--at"},
        // Below the ground is no height.
        {"--at 100,-5", "--at must be DISTANCE,HEIGHT in metres (\".\" as the decimal point), "
                        "the distance from "
                        "-2147483648 to 2147483647, the height from 0 to 2147483647, not "
                        "'100,-5'"},
        // Every whole number names its limits.
        {"--at 2147483648,1", "the distance from -2147483648 to 2147483647"},
        {"--range -5", "--range must be a height in whole metres from 0 to 2147483647, not '-5'"},
        {"--profile -5 --figure f.png",
         "--profile must be a height in whole metres from 0 to 2147483647"},
        {"--ceiling 1.5", "--ceiling must be a distance in whole metres from -2147483648 to "
                          "2147483647"},
        {"--threads 1025 -o x.png", "--threads must be a whole number from 1 to 1024"},
        {"--size 20001x10 -o x.png", "each 1 to 20000"},
        {"--reflectivity 101 -o x.png", "from 0 to 100"},
        // The model's rays hold from 1 MHz to 100 GHz, and the message says so.
        {"--frequency 1e-9 --at 1,1", "--frequency must be a frequency from 1 MHz to 100000 MHz "
                                      "(100 GHz), where the model's rays hold, not '1e-9'"},
        {"--frequency 0.99 --at 1,1", "from 1 MHz to 100000 MHz"},
        {"--frequency 100000.1 --at 1,1", "from 1 MHz to 100000 MHz"},
        {"--csv-axes -o x.png", "--csv-axes writes the grid's axes: give --csv FILE too"},
        {"--json -o -", "--at, --at-file, --range, --ceiling and --json print to standard output"},
        {"--at-file p.txt --figure - --figure-format png", "print to standard output"},
        {"--at-file - --at-file -", "--at-file -: standard input can be read only once"},
        {"--at-file=", "--at-file needs a file name"},
        // Below 0 the model has no voltage to give.
        {"--power -1 --at 100,10", "--power must be 0 or more, not '-1'"},
        {"--gain -0.3 --at 100,10", "--gain must be 0 or more, not '-0.3'"},
        // Beyond what the model is meant for.
        {"--height 10001 -o x.png", "--height must be a number of metres from 0 to 10000"},
        {"--height 1e308 --figure x.png", "the model is meant for antennas near the ground"},
        {"--versus -o=x.png --figure x.png",
         "--versus '-o=x.png': --versus changes settings, not -o"},
        {"--versus --tilt=0 -o x.png", "--versus draws into a figure"},
        {"--versus= --figure x.png", "--versus needs the settings to change"},
        {"--power 1e400 -o x.png", "--power '1e400': floating-point overflow"},
        {"--frequenz 35 -o x.png", "unknown option '--frequenz'"},
        {"-x -o x.png", "unknown option '-x'"},
        {"-ox.png", "unknown option '-ox.png'"},
        {"--size=20x10 -bandx=433 -o x.png", "unknown option '-bandx'"},
        {"--figure -", "give --figure-format png, svg or pdf"},
        {"--figure-format svg -o x.png", "--figure-format names a figure's format"},
        {"--figure f.svg --figure-format gif", "--figure-format must be png, svg or pdf"},
        {"-o - --at 1,1", "--at, --at-file, --range, --ceiling and --json print to standard"},
        {"--csv - --range 10", "--at, --at-file, --range, --ceiling and --json print to standard"},
        {"-o - --ceiling 800", "--at, --at-file, --range, --ceiling and --json print to standard"},
        {"--isotropic=1 -o x.png", "--isotropic"},
        {"-o x.png extra", "unexpected argument 'extra'"},
        {"-o", "-o needs a value"},
        // A value forgotten before the next option is named, not the word after it.
        {"--threshold --ceiling 5", "--threshold needs a value"},
        {"--range 10 --threshold", "--threshold needs a value"},
        {"--figure f.png --title -o x.png", "--title needs a value"},
        {"-band --at 1,1", "-band needs a value"},
        // An output given twice would lose one of them.
        {"-o a.bmp -o b.ppm", "-o is given twice ('a.bmp' and 'b.ppm'); give it once"},
        {"--csv a.csv --at 1,1 --csv=b.csv", "--csv is given twice"},
        {"--figure a.png --figure b.png", "--figure is given twice"},
        {"--figure a.png --figure-format png --figure-format svg",
         "--figure-format is given twice"},
        {"--range 10 --threshold 10uV --threshold 20dBuV", "--threshold is given twice"},
        // --figure-format decides, and a name that says otherwise is refused.
        {"--figure f.pdf --figure-format svg", "--figure 'f.pdf' names a .pdf file, but "
                                               "--figure-format says svg"},
        {"--figure f.PNG --figure-format pdf", "names a .PNG file, but --figure-format says pdf"},
        {"--figure x.dat", "a figure is written as .png, .svg or .pdf, as its extension says, "
                           "or as --figure-format says"},
        // --versus is split as a shell splits it: a value with blanks needs its own quotes.
        {"--figure f.png --versus '--power 0.5 W'",
         "--versus '--power 0.5 W': unexpected argument 'W' (quote a value that has blanks"},
        {"--figure f.png --versus '--gain \"2 dBi'", "--versus '--gain \"2 dBi': a quote is not "
                                                     "closed"},
        {"--isotropic", "nothing to do"},
    };
    for (const auto& [line, expected] : cases) {
        const auto parsed = parseMapOptions(split(line));
        EXPECT_FALSE(parsed.options) << line;
        EXPECT_NE(parsed.error.find(expected), std::string::npos) << line << " -> " << parsed.error;
    }
}

TEST(MapOptions, VersusIsSplitAsAShellSplitsIt) {
    struct Case {
        std::string value;
        std::vector<std::string> words;
    };
    // A blank ends a word only outside quotes and when no backslash stands before it; tabs count
    // as blanks. Quotes may start inside a word, so --power="100 mW" stays one word, and the parts
    // of "0.5 "W are joined.
    const std::vector<Case> cases{
        {"--tilt 0", {"--tilt", "0"}},
        {" \t--tilt\t0 ", {"--tilt", "0"}},
        {"--gain '2 dBi'", {"--gain", "2 dBi"}},
        {"--power \"0.5 W\"", {"--power", "0.5 W"}},
        {"--power 0.5\\ W", {"--power", "0.5 W"}},
        {"--power=\"100 mW\" --tilt 0", {"--power=100 mW", "--tilt", "0"}},
        {"--power \"0.5 \"W", {"--power", "0.5 W"}},
        {"--gain '' --tilt 0", {"--gain", "", "--tilt", "0"}},
    };
    for (const Case& c : cases) {
        const auto parsed = parseMapOptions({"--figure", "f.png", "--versus", c.value});
        // Picks out the case with '' as the gain. The empty word has to survive the split and be
        // refused as a bad gain, "must be"; had it been dropped, --gain would be followed by
        // --tilt and the message would say that it needs a value.
        if (c.words.at(1).empty()) {
            ASSERT_FALSE(parsed.options) << c.value;
            EXPECT_THAT(parsed.error, HasSubstr("--gain must be")) << c.value;
            continue;
        }
        ASSERT_TRUE(parsed.options) << c.value << ": " << parsed.error;
        EXPECT_EQ(parsed.options->versusArgs, c.words) << c.value;
    }
    const auto dbi = parseMapOptions({"--figure", "f.png", "--versus", "--gain '2 dBi'"});
    ASSERT_TRUE(dbi.options) << dbi.error;
    EXPECT_NEAR(tamvela::versusOptions(*dbi.options).settings.scenario.Gt, 1.5849, 1e-4);
    EXPECT_NEAR(dbi.options->settings.scenario.Gt, 0.3, 1e-12) << "the first map keeps its gain";
}

TEST(MapOptions, FigureFormatDecidesWhateverTheName) {
    struct Case {
        std::vector<std::string> args;
        std::string format; // as the options hold it
    };
    // The last case leaves the format empty: the field holds only what --figure-format said, not
    // what the name implies. An extension that is not a figure's, as in x.dat, is allowed once the
    // format is given, while one of another figure format is refused in the table of refusals
    // above.
    const std::vector<Case> cases{
        {{"--figure", "x.dat", "--figure-format", "svg"}, "svg"},
        {{"--figure-format", "pdf", "--figure", "report"}, "pdf"},
        {{"--figure", "X.PNG", "--figure-format", "png"}, "png"},
        {{"--figure", "x.png"}, ""},
    };
    for (const Case& c : cases) {
        const auto parsed = parseMapOptions(c.args);
        ASSERT_TRUE(parsed.options) << c.args.at(1) << ": " << parsed.error;
        EXPECT_EQ(parsed.options->figureFormat, c.format) << c.args.at(1);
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
    // The arguments are given as lists because split cannot produce an empty word. The second and
    // fourth cases add something valid to do, so the empty name itself must cause the refusal.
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
    // One pixel on either side of the limit: 1000 m / 1999 is 0.50025 and rounds to 1, 1000 m /
    // 2000 is exactly 0.5 and rounds to 0. At 10 km the limit moves to 20000 pixels in the same
    // way, and at 25 km even 20000 pixels give 1.25 m, which rounds to 1.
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
    // The two forms must agree even where the value starts with a dash, as -40 or -x.png does. A
    // word that is itself a known option is the exception: "-band --at 1,1" is refused above as
    // lacking its value.
    const std::vector<Case> cases{
        {{"--at", "-100,10"}, {"--at=-100,10"}},
        {{"--tilt", "-40", "--at", "5,5"}, {"--tilt=-40", "--at=5,5"}},
        {{"--power", "0.1", "--at", "5,5"}, {"--power=0.1", "--at=5,5"}},
        {{"--band", "433", "--size", "50x30", "-o", "-x.png"},
         {"--band=433", "--size=50x30", "-o=-x.png"}},
        // A long option typed with one dash is still that option.
        {{"--band", "433", "--at", "1,2"}, {"-band", "433", "-at=1,2"}},
    };
    for (const auto& c : cases) {
        const auto spaced = parseMapOptions(c.spaced);
        const auto joined = parseMapOptions(c.joined);
        ASSERT_TRUE(spaced.options) << c.spaced.front() << ": " << spaced.error;
        ASSERT_TRUE(joined.options) << c.joined.front() << ": " << joined.error;
        EXPECT_EQ(spaced.options->queries, joined.options->queries);
        EXPECT_EQ(spaced.options->settings.scenario.tiltDeg,
                  joined.options->settings.scenario.tiltDeg);
        EXPECT_EQ(spaced.options->settings.scenario.P, joined.options->settings.scenario.P);
        EXPECT_EQ(spaced.options->settings.scenario.lambda,
                  joined.options->settings.scenario.lambda);
        EXPECT_EQ(spaced.options->settings.width, joined.options->settings.width);
        EXPECT_EQ(spaced.options->mapPath, joined.options->mapPath);
    }
    // The loop only shows that both forms are read alike; these lines check that they are read
    // correctly, with the minus sign kept.
    const auto negative = parseMapOptions({"--at", "-100,10", "--tilt", "-40"});
    ASSERT_TRUE(negative.options) << negative.error;
    EXPECT_EQ(negative.options->queries.at(0),
              (tamvela::Query{tamvela::Query::Kind::point, -100, 10, {}}));
    EXPECT_EQ(negative.options->settings.scenario.tiltDeg, -40);
    EXPECT_EQ(parseMapOptions({"-o", "-x.png"}).options->mapPath, "-x.png");
}

TEST(MapOptions, LaterOptionsOverrideEarlierOnes) {
    const auto parsed = parseMapOptions(split("--band 27 --tilt 10 --band 433 --tilt 20 --at 1,1"));
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->settings.scenario.lambda, 0.693);
    EXPECT_EQ(parsed.options->settings.scenario.tiltDeg, 20);
}

TEST(MapOptions, PowerAndGainAreReadAsTheWindowsFieldsWhenWhole) {
    // The window reads "0.1 " or "-3x" as far as it fits and marks the field; on a command line
    // a slip must stop the run instead of drawing a map for another power.
    struct Case {
        std::string option;
        std::string text;
        double value;
    };
    std::vector<Case> accepted;
    // Numbers without a unit follow the same rules for both options, so each row is entered once
    // for --power and once for --gain. A number too small for a double, 1e-400, becomes 0 and is
    // accepted, while 1e400 is refused at the end of the test.
    for (const std::string option : {"--power", "--gain"}) {
        for (const auto& [text, value] : std::vector<std::pair<std::string, double>>{
                 {"0.1", 0.1},
                 {" 0.1 ", 0.1},
                 {"\t2.5\t", 2.5},
                 {"0", 0.0},
                 {"+2", 2.0},
                 {"1e3", 1000.0},
                 {"5E-1", 0.5},
                 {"2.", 2.0},
                 {".5", 0.5},
                 {"1e-400", 0.0},
                 {"0,5", 0.5},
                 {"1,5e-3", 0.0015},
             }) {
            accepted.push_back({option, text, value});
        }
    }
    // Units are turned into watts or a plain factor: 20 dBm is 10^(20/10) = 100 mW = 0.1 W, and 10
    // dBi is a factor of 10. A dipole has 2.15 dBi, so -2.15 dBd is 0 dBi, a factor of exactly 1.
    accepted.insert(accepted.end(), {{"--power", "100mW", 0.1},
                                     {"--power", "100 mW", 0.1},
                                     {"--power", "0.5 W", 0.5},
                                     {"--power", "10mw", 0.01},
                                     {"--gain", "0 dBi", 1.0},
                                     {"--gain", "10dBi", 10.0},
                                     {"--power", "20 dBm", 0.1},
                                     {"--power", "30dBm", 1.0},
                                     {"--gain", "10 dB", 10.0},
                                     {"--gain", "-2.15 dBd", 1.0}});
    for (const Case& c : accepted) {
        const auto parsed = parseMapOptions({c.option, c.text, "--at", "1,1"});
        ASSERT_TRUE(parsed.options) << c.option << " '" << c.text << "': " << parsed.error;
        const auto& s = parsed.options->settings.scenario;
        EXPECT_EQ(c.option == "--power" ? s.P : s.Gt, c.value) << c.text;
    }
    const auto dbi = parseMapOptions({"--gain", "2.15 dBi", "--at", "1,1"});
    ASSERT_TRUE(dbi.options) << dbi.error;
    EXPECT_NEAR(dbi.options->settings.scenario.Gt, 1.6406, 5e-5);
    const auto dbd = parseMapOptions({"--gain", "0 dBd", "--at", "1,1"});
    ASSERT_TRUE(dbd.options) << dbd.error;
    // 0 dBd and 2.15 dBi are the same gain and must give the same double, not two values that
    // differ in the last digit.
    EXPECT_EQ(dbd.options->settings.scenario.Gt, dbi.options->settings.scenario.Gt);

    // Refused for both options alike. The list covers two commas, trailing letters, an exponent
    // without digits, hexadecimal, digit grouping by blanks and the words inf and nan, several of
    // which a C number parser would accept in whole or in part.
    const std::vector<std::string> refused{
        "1,5,3", "-3x",  "1.5e2x", "2.5e", "2.5e-", "",    "  ",  ".",
        "e5",    "0x10", "1.2.3",  "--1",  "1 000", "inf", "nan", "100 mV",
    };
    for (const std::string option : {"--power", "--gain"}) {
        std::vector<std::string> texts = refused;
        // A unit of the other quantity is no slip to be ignored: decibels over an isotropic
        // antenna mean nothing for a power, nor do milliwatts for a gain.
        for (const char* text : option == "--power" ? std::vector<const char*>{"2 dBi", "2 dBd"}
                                                    : std::vector<const char*>{"100mW", "3 dBm"}) {
            texts.push_back(text);
        }
        for (const std::string& text : texts) {
            const auto parsed = parseMapOptions({option, text, "--at", "1,1"});
            EXPECT_FALSE(parsed.options) << option << " '" << text << "'";
            EXPECT_NE(parsed.error.find(option + " must be "), std::string::npos) << parsed.error;
            EXPECT_NE(parsed.error.find("not '" + text + "'"), std::string::npos) << parsed.error;
        }
    }
    // Below 0 the model has no voltage to give, in whatever unit the value is written.
    for (const auto& [option, text] :
         std::vector<std::pair<std::string, std::string>>{{"--power", "-0.5"},
                                                          {"--power", "-0,5"},
                                                          {"--power", "-100mW"},
                                                          {"--gain", "-0.3"},
                                                          {"--gain", "-1e-3"}}) {
        const auto parsed = parseMapOptions({option, text, "--at", "1,1"});
        EXPECT_FALSE(parsed.options) << option << " '" << text << "'";
        EXPECT_NE(parsed.error.find(option + " must be 0 or more, not '" + text + "'"),
                  std::string::npos)
            << parsed.error;
    }
    // A negative number of decibels is a valid gain below 1: -3 dBi is 10^(-0.3), about 0.5012.
    // Only a negative factor is refused.
    const auto negativeDbi = parseMapOptions({"--gain", "-3 dBi", "--at", "1,1"});
    ASSERT_TRUE(negativeDbi.options) << negativeDbi.error;
    EXPECT_NEAR(negativeDbi.options->settings.scenario.Gt, 0.5012, 5e-5);
    const auto overflow = parseMapOptions({"--gain", "1e400", "--at", "1,1"});
    EXPECT_FALSE(overflow.options);
    EXPECT_NE(overflow.error.find("--gain '1e400': floating-point overflow"), std::string::npos)
        << overflow.error;
}

TEST(MapOptions, MapFormatFollowsTheExtension) {
    struct Case {
        std::string path;
        std::string format; // empty: refused
    };
    // The extension is looked for in the file's name alone and without regard to case. The dot in
    // a.b/map belongs to the folder and the leading dot of .hidden starts a name, so both fall
    // back to png; "map." does have an extension, an empty one, and is refused. For map.png.txt
    // the last extension counts.
    const std::vector<Case> cases{
        {"map.png", "png"},  {"MAP.PNG", "png"},     {"map.bmp", "bmp"}, {"a.b/map.ppm", "ppm"},
        {"map", "png"},      {"/dev/stdout", "png"}, {"a.b/map", "png"}, {".hidden", "png"},
        {"map.jpg", ""},     {"map.jpeg", ""},       {"map.gif", ""},    {"map.svg", ""},
        {"map.png.txt", ""}, {"map.", ""},
    };
    for (const Case& c : cases) {
        const auto parsed = parseMapOptions({"-o", c.path});
        if (c.format.empty()) {
            EXPECT_FALSE(parsed.options) << c.path;
            EXPECT_NE(parsed.error.find("-o '" + c.path + "'"), std::string::npos) << parsed.error;
            EXPECT_NE(parsed.error.find(".png, .bmp, .ppm"), std::string::npos) << parsed.error;
        } else {
            ASSERT_TRUE(parsed.options) << c.path << ": " << parsed.error;
            EXPECT_EQ(parsed.options->mapFormat, c.format) << c.path;
        }
    }
}

TEST(MapOptions, BandsAndFrequencies) {
    const auto lambdaOf = [](const std::string& line) {
        // --at 1,1 gives the line something to do. A failed parse is recorded and yields 0, which
        // is no band's wavelength, so a comparison with a real one fails as well.
        const auto parsed = parseMapOptions(split(line + " --at 1,1"));
        EXPECT_TRUE(parsed.options) << line << ": " << parsed.error;
        return parsed.options ? parsed.options->settings.scenario.lambda : 0.0;
    };
    // The window's four bands keep their table's values; the new ones are exact.
    EXPECT_EQ(lambdaOf("--band 27"), 11.1);
    EXPECT_EQ(lambdaOf("--band 35"), 8.57);
    EXPECT_EQ(lambdaOf("--band 40"), 7.5);
    EXPECT_EQ(lambdaOf("--band 433"), 0.693);
    EXPECT_NEAR(lambdaOf("--band 868"), 0.3453830161, 1e-10);
    EXPECT_NEAR(lambdaOf("--band 2400"), 0.1249135242, 1e-10);
    EXPECT_EQ(lambdaOf("--frequency 2400"), lambdaOf("--band 2400"));
    EXPECT_EQ(lambdaOf("--frequency 868"), lambdaOf("--band 868"));
    // A frequency is converted exactly, so --frequency 35 gives 299.792458 / 35 = 8.5655 m while
    // --band 35 keeps the table's 8.57. Band and frequency are interchangeable for 868 and 2400,
    // whose wavelengths are exact, but not for the four older bands.
    EXPECT_NEAR(lambdaOf("--frequency 35"), 8.5654988, 1e-7);
    EXPECT_NEAR(lambdaOf("--frequency 915.5"), 0.3274630890, 1e-10);
    EXPECT_EQ(lambdaOf("--frequency 2400 --band 35"), 8.57); // the later one counts
    EXPECT_EQ(parseMapOptions(split("--frequency 915.5 --at 1,1")).options->settings.bandText,
              "915.5 MHz");
}

TEST(MapOptions, EveryBandAndScaleOfTheModelsTables) {
    for (const tamvela::Band& band : tamvela::kBands) {
        const auto parsed = parseMapOptions({"--band", std::string(band.toolName), "--at", "1,1"});
        ASSERT_TRUE(parsed.options) << band.toolName << ": " << parsed.error;
        EXPECT_EQ(parsed.options->settings.scenario.lambda, band.wavelengthM) << band.toolName;
        EXPECT_EQ(parsed.options->settings.bandText, band.label) << band.toolName;
    }
    // The scale is kept as its index in kMapScales, so the order of that table is part of what the
    // options mean.
    for (std::size_t i = 0; i < tamvela::kMapScales.size(); ++i) {
        const std::string name(tamvela::kMapScales[i].toolName);
        const auto parsed = parseMapOptions({"--scale", name, "--at", "1,1"});
        ASSERT_TRUE(parsed.options) << name << ": " << parsed.error;
        EXPECT_EQ(parsed.options->settings.scaleIndex, static_cast<int>(i)) << name;
    }
    // These messages spell out the names, so they have to be changed along with the tables of
    // bands and scales.
    EXPECT_THAT(parseMapOptions({"--band", "99", "--at", "1,1"}).error,
                HasSubstr("--band must be 27, 35, 40, 433, 868 or 2400 (MHz), not '99'"));
    EXPECT_THAT(parseMapOptions({"--scale", "3", "--at", "1,1"}).error,
                HasSubstr("--scale must be 1, 10 or 25 (km across), not '3'"));
}

TEST(MapOptions, HelpNamesEveryOptionWithTheDefaultThatApplies) {
    const std::string usage = tamvela::mapUsage();
    // The options with nothing but a query, against which the stated defaults are compared below.
    const auto start = parseMapOptions({"--at", "1,1"});
    ASSERT_TRUE(start.options) << start.error;
    for (const tamvela::MapOption& option : tamvela::mapOptionTable()) {
        // The last of an option's names is the one the help shows, with one dash for a single
        // letter and two for a longer name.
        const std::string name =
            (option.names.back().size() == 1 ? "-" : "--") + option.names.back();
        EXPECT_THAT(usage, HasSubstr(" " + name + (option.valueName.empty() ? "" : " ") +
                                     option.valueName));
        // "every core" is no value; a threshold given is drawn into a figure.
        if (option.defaultText.empty() || name == "--threads" || name == "--threshold") {
            continue;
        }
        EXPECT_THAT(usage, HasSubstr("Default: " + option.defaultText + "."));
        const auto given = parseMapOptions({name, option.defaultText, "--at", "1,1"});
        ASSERT_TRUE(given.options) << name << " " << option.defaultText << ": " << given.error;
        // Typing the default has to leave the options equal to those of a run that does not
        // mention it, so a default changed in the code but not in the help text fails here, and
        // the other way round.
        EXPECT_EQ(*given.options, *start.options) << name << " " << option.defaultText;
    }
}

// Descriptions are wrapped by code: no line of one, the "Default: ..." that closes it included,
// holds more than 61 characters after its column or ends in a blank, and no tie shows.
TEST(MapOptions, HelpWrapsEveryDescriptionToItsWidth) {
    const std::string text = tamvela::mapUsage();
    std::istringstream usage(text);
    bool inOptions = false;
    for (std::string line; std::getline(usage, line);) {
        // rfind with position 0 tests whether the line starts with the word. Lines count from the
        // heading that starts with "Settings" up to the one that starts with "Colours"; the rest
        // of the help is not held to the width.
        inOptions = (inOptions || line.rfind("Settings", 0) == 0) && line.rfind("Colours", 0) != 0;
        if (!inOptions || line.empty()) {
            continue;
        }
        // The defaults too: they end their descriptions.
        EXPECT_LE(line.size(), 26u + 61u) << line;
        EXPECT_NE(line.back(), ' ') << line;
    }
    EXPECT_EQ(text.find('~'), std::string::npos);
}

TEST(MapOptions, TheSettingsHelpNamesEveryKeyASettingsFileTakes) {
    // The help describes the keys in words; the settings file's own list decides what it takes.
    const std::string usage = tamvela::mapUsage();
    const std::size_t start = usage.find("--settings FILE");
    ASSERT_NE(start, std::string::npos);
    // The entry runs to the next line indented by two blanks and starting with a dash, where the
    // next option begins. If none follows, find gives npos and substr takes the rest of the text.
    const std::string entry = usage.substr(start, usage.find("\n  -", start) - start);
    // Looks for word as a whole word. A hyphen counts as part of a word, so "gain" is not found
    // inside "rx-gain", which would otherwise hide a key the help forgot.
    const auto namesWord = [&entry](std::string_view word) {
        // Goes on after a hit inside a longer word, one character further, because the word may
        // still stand alone later in the entry.
        for (std::size_t at = entry.find(word); at != std::string::npos;
             at = entry.find(word, at + 1)) {
            const std::size_t end = at + word.size();
            const auto inWord = [](char c) {
                // std::isalnum is undefined for negative values other than EOF, which a plain char
                // can hold, hence the cast.
                return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
            };
            // The tests against 0 and the entry's size come first, so no character outside the
            // text is read at either end.
            if ((at == 0 || !inWord(entry[at - 1])) &&
                (end == entry.size() || !inWord(entry[end]))) {
                return true;
            }
        }
        return false;
    };
    for (const tamvela::SettingKey& key : tamvela::settingKeys()) {
        EXPECT_TRUE(namesWord(key.name)) << key.name;
    }
}

// Every setting of the key table is an option of the tool, its name, value, default and help
// taken from its row, and applied as the option applies it, from a settings file too.
TEST(MapOptions, EverySettingOfTheKeyTableIsAnOption) {
    const auto& table = tamvela::mapOptionTable();
    for (const tamvela::SettingKey& key : tamvela::settingKeys()) {
        // A setting is found by the first of the option's names, so an alias must be added after
        // it and not before.
        const auto option = std::find_if(
            table.begin(), table.end(), [&](const auto& o) { return o.names.front() == key.name; });
        ASSERT_NE(option, table.end()) << key.name;
        EXPECT_EQ(option->valueName, key.valueName) << key.name;
        EXPECT_EQ(option->defaultText, key.defaultText) << key.name;
        EXPECT_EQ(option->help, key.help) << key.name;
    }
}
