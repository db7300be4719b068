#include "map_tool.h"
#include "report_lines.h"

#include "model/point_voltage.h"
#include "model/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace tamvela;

namespace {

// The stretches as a reader of the line finds them: the voltage at every metre, looked at one
// by one, straight from the model.
std::string expectedLine(const Scenario& s, std::int32_t h, std::int32_t widthM, double threshold) {
    std::string stretches;
    std::int32_t first = 0;
    std::int32_t farthest = 0;
    for (std::int32_t a = 1; a <= widthM + 1; ++a) {
        const bool holds = a <= widthM && pointVoltage(s, a, h) >= threshold;
        if (holds && first == 0) {
            first = a;
        }
        if (!holds && first != 0) {
            stretches += std::to_string(first) + "-" + std::to_string(a - 1) + " ";
            farthest = a - 1;
            first = 0;
        }
    }
    const std::string head = "at " + std::to_string(h) + " m: ";
    return stretches.empty() ? head + "none"
                             : head + stretches + "m, farthest " + std::to_string(farthest) + " m";
}

} // namespace

TEST(Range, EveryMetreAgainstTheModel) {
    struct Case {
        const char* name;
        std::vector<std::string> settings;
        Scenario scenario; // the same settings, for the model
        std::int32_t heightM;
        std::int32_t widthM; // the map's width in metres for these settings
        double threshold;
        int minStretches; // what the case is there to show
    };
    const Scenario start;
    Scenario band433High = start;
    band433High.lambda = 0.693;
    band433High.txHeight = 5;
    Scenario band433 = start;
    band433.lambda = 0.693;
    // A threshold that one point meets exactly, written with every digit: that point counts.
    const double exactly = pointVoltage(start, 400, 50);
    std::ostringstream exactlyText;
    exactlyText.precision(17);
    exactlyText << exactly;
    const std::vector<Case> cases{
        {"start map at 10 m", {}, start, 10, 1000, 10, 1},
        {"nulls inside the range",
         {"--band", "433", "--height", "5"},
         band433High,
         100,
         1000,
         10,
         4},
        {"none", {"--threshold", "1e9"}, start, 50, 1000, 1e9, 0},
        {"height 0", {}, start, 0, 1000, 10, 1},
        {"threshold exactly met", {"--threshold", exactlyText.str()}, start, 50, 1000, exactly, 1},
        {"10 km", {"--scale", "10", "--band", "433"}, band433, 200, 10000, 10, 2},
        {"25 km in dBm",
         {"--scale", "25", "--threshold", "-95dBm"},
         start,
         1000,
         25000,
         std::pow(10.0, 12.0 / 20),
         1},
    };
    for (const Case& c : cases) {
        auto args = c.settings;
        args.insert(args.end(), {"--range", std::to_string(c.heightM)});
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(runMapTool(args, out, err), 0) << c.name << ": " << err.str();
        const std::string expected =
            expectedLine(c.scenario, c.heightM, c.widthM, c.threshold) + "\n";
        EXPECT_EQ(out.str(), expected) << c.name;
        EXPECT_GE(static_cast<int>(std::count(expected.begin(), expected.end(), '-')),
                  c.minStretches)
            << c.name << ": the case does not show what it is for: " << expected;
    }
    EXPECT_EQ(expectedLine(start, 50, 1000, 1e9), "at 50 m: none");
}

TEST(Range, LinesInTheirFormAndOrder) {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(runMapTool({"--band", "433", "--height", "5", "--range", "100", "--range", "30",
                          "--threshold", "1e9", "--range", "7"},
                         out, err),
              0)
        << err.str();
    // Only the last --threshold counts, for every height.
    EXPECT_EQ(out.str(), "at 100 m: none\nat 30 m: none\nat 7 m: none\n");

    EXPECT_EQ(rangeLine(50, {{1, 412}, {431, 1830}}), "at 50 m: 1-412 431-1830 m, farthest 1830 m");
    EXPECT_EQ(rangeLine(-3, {{7, 7}}), "at -3 m: 7-7 m, farthest 7 m");
    EXPECT_EQ(rangeLine(0, {}), "at 0 m: none");
}

TEST(Range, AFailingEvaluationIsTheModelsMessageAndExitOne) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runMapTool({"--power", "-1", "--range", "50"}, out, err), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("Ungültige Gleitkommaoperation"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("50 m"), std::string::npos) << err.str();
}
