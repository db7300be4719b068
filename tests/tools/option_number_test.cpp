#include "map_options.h"
#include "option_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace tamvela;

TEST(OptionNumber, WholeNumbers) {
    struct Case {
        std::string text;
        std::optional<int> value;
    };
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
        std::string problem;
        EXPECT_EQ(readNumber<int>(c.text, problem), c.value) << "'" << c.text << "'";
        EXPECT_EQ(problem.empty(), c.value.has_value()) << "'" << c.text << "': " << problem;
        if (!c.value) {
            EXPECT_EQ(problem, "'" + c.text + "' is not a whole number");
        }
    }
    std::string problem;
    EXPECT_FALSE(readNumber<unsigned>("-1", problem));
    EXPECT_EQ(readNumber<unsigned>(" +4294967295", problem), 4294967295u);
}

TEST(OptionNumber, RealNumbers) {
    struct Case {
        std::string text;
        std::optional<double> value;
    };
    const std::vector<Case> cases{
        {"0.1", 0.1},       {"+0.1", 0.1},           {" 0.1 ", 0.1},         {"\t2.5\t", 2.5},
        {"-0.5", -0.5},     {"1e3", 1000.0},         {"5E-1", 0.5},          {".5", 0.5},
        {"2.", 2.0},        {"1e-400", 0.0},         {"+-1", std::nullopt},  {"++1", std::nullopt},
        {"0,5", 0.5},       {"0,5,", std::nullopt},  {"inf", std::nullopt},  {"nan", std::nullopt},
        {"", std::nullopt}, {"1 000", std::nullopt}, {"2.5e", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_EQ(readNumber<double>(c.text, problem), c.value) << "'" << c.text << "'";
        EXPECT_EQ(problem.empty(), c.value.has_value()) << "'" << c.text << "': " << problem;
        if (!c.value) {
            EXPECT_EQ(problem.rfind("'" + c.text + "' is not a number", 0), 0u) << problem;
        }
    }
    std::string problem;
    EXPECT_FALSE(readNumber<double>("1e400", problem));
    EXPECT_EQ(problem, "'1e400': floating-point overflow (beyond the largest number)");
}

TEST(OptionNumber, EveryNumericOptionReadsTheSameGrammar) {
    // The same value written plainly, with a "+" and with blanks around gives the same options.
    struct Case {
        std::vector<std::string> plain;
        std::vector<std::vector<std::string>> alike;
    };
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
            // The caption names a frequency as it was written.
            alike.options->settings.bandText = plain.options->settings.bandText;
            EXPECT_EQ(*alike.options, *plain.options) << args[0] << " '" << args[1] << "'";
        }
    }
}
