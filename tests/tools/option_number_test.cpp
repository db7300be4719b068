/*
 * Pins down how numbers on the command line are read, at two levels. Single texts go straight to
 * readNumber, where the value and the problem text are checked together. Whole argument lists then
 * go through parseMapOptions, where either the resulting options or the error text is checked.
 * Each such list carries --figure or --at besides the option under test, so that option is the one
 * thing left to refuse. The tests share no state and may run in any order.
 */
#include "settings/option_number.h"
#include "tools/options/map_options.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace tamvela;

TEST(OptionNumber, WholeNumbers) {
    struct Case {
        std::string text;
        // std::nullopt marks a text that must be refused.
        std::optional<int> value;
    };
    // A sign must touch its digits and stand alone: " 3" is read, "+ 3" and "+-3" are not. Both
    // ends of a 32-bit int are accepted, and one step beyond either is refused, neither wrapped
    // nor clamped.
    const std::vector<Case> cases{
        {"3", 3},
        {"+3", 3},
        {" 3", 3},
        {"3 ", 3}, // blanks around, as the window's number fields take them
        {"\t+3\t", 3},
        {"-3", -3},
        {" -0", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"++3", std::nullopt},
        {"+-3", std::nullopt},
        {"-+3", std::nullopt},
        {"+ 3", std::nullopt},
        {"3 3", std::nullopt},
        {"3x", std::nullopt},
        {"3.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
    };
    for (const Case& c : cases) {
        // Fresh for each case, because an empty problem is taken below as the sign of success and
        // an earlier refusal's message would spoil that.
        std::string problem;
        EXPECT_EQ(readNumber<int>(c.text, problem), c.value) << "'" << c.text << "'";
        EXPECT_EQ(problem.empty(), c.value.has_value()) << "'" << c.text << "': " << problem;
        if (!c.value) {
            // The text is quoted with its blanks, so two blanks give "'  ' is not a whole number".
            // Numbers too large for an int get the same words.
            EXPECT_EQ(problem, "'" + c.text + "' is not a whole number");
        }
    }
    std::string problem;
    // A minus sign must not wrap round to 4294967295, the largest 32-bit unsigned value, which the
    // next line reads.
    EXPECT_FALSE(readNumber<unsigned>("-1", problem));
    EXPECT_EQ(readNumber<unsigned>(" +4294967295", problem), 4294967295u);
}

TEST(OptionNumber, RealNumbers) {
    struct Case {
        std::string text;
        std::optional<double> value;
    };
    // A single comma serves as the decimal point, so "0,5" is 0.5, but a second comma is refused.
    // "1e-400" is too small for a double and reads as 0.
    const std::vector<Case> cases{
        {"0.1", 0.1},       {"+0.1", 0.1},           {" 0.1 ", 0.1},         {"\t2.5\t", 2.5},
        {"-0.5", -0.5},     {"1e3", 1000.0},         {"5E-1", 0.5},          {".5", 0.5},
        {"2.", 2.0},        {"1e-400", 0.0},         {"+-1", std::nullopt},  {"++1", std::nullopt},
        {"0,5", 0.5},       {"0,5,", std::nullopt},  {"inf", std::nullopt},  {"nan", std::nullopt},
        {"", std::nullopt}, {"1 000", std::nullopt}, {"2.5e", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string problem;
        // Compared without a tolerance: the text must give the very double that the literal in the
        // table gives.
        EXPECT_EQ(readNumber<double>(c.text, problem), c.value) << "'" << c.text << "'";
        EXPECT_EQ(problem.empty(), c.value.has_value()) << "'" << c.text << "': " << problem;
        if (!c.value) {
            // rfind with position 0 matches at the start only, so the message may go on after
            // these words.
            EXPECT_EQ(problem.rfind("'" + c.text + "' is not a number", 0), 0u) << problem;
        }
    }
    std::string problem;
    // Too large is told apart from malformed: 1e400 is a proper number, but the largest double is
    // about 1.8e308.
    EXPECT_FALSE(readNumber<double>("1e400", problem));
    EXPECT_EQ(problem, "'1e400': floating-point overflow (beyond the largest number)");
}

TEST(OptionNumber, EveryNumericOptionReadsTheSameGrammar) {
    // The same value written plainly, with a "+" and with blanks around gives the same options.
    struct Case {
        std::vector<std::string> plain;
        std::vector<std::vector<std::string>> alike;
    };
    // Where an option holds two numbers, as in "+150x+90" or " 800, 50", each may have its own
    // sign and blanks.
    const std::vector<Case> cases{
        {{"--power", "0.5"}, {{"--power", "+0.5"}, {"--power", " 0.5"}, {"--power", "0.5 "}}},
        {{"--gain", "2"}, {{"--gain", "+2"}, {"--gain", "\t2"}}},
        {{"--frequency", "433"}, {{"--frequency", "+433"}, {"--frequency", " 433 "}}},
        {{"--height", "3"}, {{"--height", "+3"}, {"--height", " 3"}, {"--height", "3 "}}},
        {{"--tilt", "3"}, {{"--tilt", "+3"}, {"--tilt", " 3"}, {"--tilt", "3\t"}}},
        {{"--reflectivity", "50"}, {{"--reflectivity", "+50"}, {"--reflectivity", " 50 "}}},
        {{"--size", "150x90"}, {{"--size", "+150x+90"}, {"--size", " 150 x 90 "}}},
        {{"--threads", "2"}, {{"--threads", "+2"}, {"--threads", " +2 "}}},
        {{"--at", "800,50"}, {{"--at", "+800,+50"}, {"--at", " 800, 50"}}},
        {{"--range", "10"}, {{"--range", "+10"}, {"--range", " 10 "}}},
        {{"--ceiling", "800"}, {{"--ceiling", "+800"}, {"--ceiling", " 800 "}}},
        {{"--profile", "10"}, {{"--profile", "+10"}, {"--profile", " 10"}}},
        {{"--threshold", "10uV"}, {{"--threshold", "+10uV"}, {"--threshold", " +10 uV"}}},
    };
    // Takes the arguments by value, so that appending --figure leaves the table's lists as they
    // are.
    const auto parse = [](std::vector<std::string> args) {
        args.insert(args.end(), {"--figure", "x.png"});
        return parseMapOptions(args);
    };
    for (const Case& c : cases) {
        const auto plain = parse(c.plain);
        ASSERT_TRUE(plain.options) << c.plain[0] << ": " << plain.error;
        for (const auto& args : c.alike) {
            auto alike = parse(args);
            ASSERT_TRUE(alike.options) << args[0] << " '" << args[1] << "': " << alike.error;
            // The caption names a frequency as it was written, and the texts given stay as
            // written; what they mean is the same.
            alike.options->settings.bandText = plain.options->settings.bandText;
            // A reference into the parsed options, so the assignments below change what the
            // comparison sees.
            Settings& given = alike.options->given;
            given.frequencyText = plain.options->given.frequencyText;
            given.powerText = plain.options->given.powerText;
            given.gainText = plain.options->given.gainText;
            // Compares the options as a whole. A further field that keeps the text as written
            // would have to be levelled above too, or this fails.
            EXPECT_EQ(*alike.options, *plain.options) << args[0] << " '" << args[1] << "'";
        }
    }
}

TEST(OptionNumber, ThresholdInMicrovoltsDbuvOrDbm) {
    // A bare number is in microvolts. A dBuV level is 20 times the decimal logarithm of the
    // microvolts, so 20 dBuV is 10^(20/20) = 10. A dBm level is taken as 107 more in dBuV: -95 dBm
    // is 12 dBuV, or 10^(12/20) = 3.98 uV.
    const std::vector<std::pair<std::string, double>> accepted{
        {"10", 10.0},     {"10uV", 10.0},          {"2.5 uV", 2.5},
        {"10µV", 10.0},   {"20dBuV", 10.0},        {"20 dBµV", 10.0},
        {"0dBuV", 1.0},   {"6dBUV", 1.9952623150}, {"-95dBm", 3.9810717055},
        {"-107dBm", 1.0}, {"0dBm", 223872.1139},   {"0", 0.0},
        {"10,5uV", 10.5},
    };
    for (const auto& [text, microvolts] : accepted) {
        const auto parsed = parseMapOptions({"--threshold", text, "--at", "1,1"});
        ASSERT_TRUE(parsed.options) << text << ": " << parsed.error;
        // The tolerance is relative, so for "0" it is zero and the result must be exactly 0.
        EXPECT_NEAR(parsed.options->threshold.microvolts, microvolts, microvolts * 1e-9) << text;
    }
    // The lines name the threshold as given, in the tool's spelling of its unit.
    const std::vector<std::pair<std::string, std::string>> shown{
        {"-95dBm", "-95 dBm"}, {"20 dBµV", "20 dBuV"}, {"10µV", "10 uV"},
        {" 2.5 ", "2.5 uV"},   {"6dBUV", "6 dBuV"},
    };
    for (const auto& [text, expected] : shown) {
        const auto parsed = parseMapOptions({"--threshold", text, "--at", "1,1"});
        ASSERT_TRUE(parsed.options) << text << ": " << parsed.error;
        EXPECT_EQ(parsed.options->threshold.text, expected);
        EXPECT_TRUE(parsed.options->thresholdGiven);
    }
    // A minus is refused for microvolts only, since a negative level such as -95 dBm is still a
    // positive voltage. In "1e300 dBm" the number itself fits a double, but the voltage worked out
    // from it does not.
    const std::vector<std::pair<std::string, std::string>> refused{
        {"-5uV", "is not a voltage of 0 uV or more"},
        {"10mV", "is not a voltage: give a number"},
        {"dBm", "is not a voltage: give a number"},
        {"10 dB", "is not a voltage: give a number"},
        {"ten", "is not a voltage: give a number"},
        {"10,5,5", "is not a voltage: give a number"},
        // Numbers a double cannot hold, and a voltage it cannot, are out of range, not
        // something other than a voltage.
        {"1e309", "is out of range: its number lies beyond the largest"},
        {"-1e999 dBm", "is out of range: its number lies beyond the largest"},
        {"1e400dBuV", "is out of range"},
        {"1e300 dBm", "is out of range: more microvolts than a number can hold"},
    };
    for (const auto& [text, said] : refused) {
        const auto parsed = parseMapOptions({"--threshold", text, "--at", "1,1"});
        EXPECT_FALSE(parsed.options) << text;
        // Searched for anywhere in the error, which may say more before and after. The text must
        // be quoted just as it was given.
        EXPECT_NE(parsed.error.find("--threshold '" + text + "' " + said), std::string::npos)
            << parsed.error;
    }
}

// The key table's limits and the units' case rule, as the options apply them.
TEST(OptionNumber, SettingsKeepToTheirLimitsAndUnits) {
    // 2147483648 does not fit an int, yet it must get the same range message as 100000, which
    // does.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        // The pattern repeats every 360 degrees: tilts beyond a half turn are refused.
        {{"--tilt", "2147483648"}, "--tilt must be a whole number of degrees from -180 to 180"},
        {{"--tilt", "100000"},
         "--tilt must be a whole number of degrees from -180 to 180, not '100000'"},
        {{"--tilt", "-181"}, "from -180 to 180, not '-181'"},
        // Megawatts are no milliwatts: the unit's case counts where it names another unit.
        {{"--power", "1 MW"}, "--power must be a power in W, mW or dBm"},
        {{"--power", "1Mw"}, "--power must be a power in W, mW or dBm"},
    };
    for (const auto& [args, said] : cases) {
        // A copy, since the table is const and --at has to be appended.
        std::vector<std::string> line = args;
        line.insert(line.end(), {"--at", "1,1"});
        const auto parsed = parseMapOptions(line);
        EXPECT_FALSE(parsed.options) << args[1];
        EXPECT_NE(parsed.error.find(said), std::string::npos) << parsed.error;
    }
    // The list holds plain character pointers, and each is turned into a std::string here for
    // std::stoi and the argument list. Both limits themselves are allowed.
    for (const std::string tilt : {"-180", "180", "0"}) {
        const auto parsed = parseMapOptions({"--tilt", tilt, "--at", "1,1"});
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->settings.scenario.tiltDeg, std::stoi(tilt));
    }
}
