#include "tool_run.h"
#include "tools/map_tool.h"
#include "tools/report_lines.h"

#include "model/link_stretches.h"
#include "model/point_voltage.h"
#include "model/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace tamvela;

namespace {

// The stretches as a reader of the line finds them: the voltage at every metre from first to
// last, looked at one by one, straight from the model.
std::string expectedStretches(const std::function<double(std::int32_t)>& voltageAt,
                              std::int32_t first, std::int32_t last, double threshold,
                              const char* farthestWord) {
    std::string stretches;
    std::int32_t start = -1;
    std::int32_t farthest = 0;
    for (std::int32_t m = first; m <= last + 1; ++m) {
        const bool holds = m <= last && voltageAt(m) >= threshold;
        if (holds && start < 0) {
            start = m;
        }
        if (!holds && start >= 0) {
            stretches += std::to_string(start) + "-" + std::to_string(m - 1) + " ";
            farthest = m - 1;
            start = -1;
        }
    }
    return stretches.empty()
               ? "none"
               : stretches + "m, " + farthestWord + " " + std::to_string(farthest) + " m";
}

struct SearchCase {
    const char* name;
    std::vector<std::string> settings;
    Scenario scenario;  // the same settings, for the model
    std::int32_t at;    // --range's height or --ceiling's distance
    double threshold;   // in uV
    const char* shown;  // the threshold as the line names it
    std::int32_t lookM; // every metre up to here is checked against the model
    std::string tail;   // what the line ends with, beyond the stretches
};

// Runs the tool with option and the case's settings and checks its line against the model
// at every metre up to the case's lookM: nothing holds beyond where the search stopped.
void checkSearch(const char* option, const char* what, const SearchCase& c,
                 const std::function<double(const Scenario&, std::int32_t, std::int32_t)>& model,
                 std::int32_t first, const char* farthestWord) {
    auto args = c.settings;
    args.insert(args.end(), {option, std::to_string(c.at)});
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    const std::string expected =
        "at " + std::string(what) + " " + std::to_string(c.at) + " m, at least " + c.shown + ": " +
        expectedStretches([&](std::int32_t m) { return model(c.scenario, c.at, m); }, first,
                          c.lookM, c.threshold, farthestWord) +
        c.tail + "\n";
    EXPECT_EQ(run.out, expected) << c.name;
}

} // namespace

TEST(Range, EveryMetreAgainstTheModelPastTheMapsEdge) {
    const Scenario start;
    Scenario band433High = start;
    band433High.lambda = 0.693;
    band433High.txHeight = 5;
    // A threshold that one point meets exactly, written with every digit: that point counts.
    const double exactly = pointVoltage(start, 400, 50);
    std::ostringstream exactlyText;
    exactlyText.precision(17);
    exactlyText << exactly;
    const std::string exactlyShown = exactlyText.str() + " uV";
    const std::vector<SearchCase> cases{
        // The 1 km map ends at 1000 m; the link holds to 1533 m.
        {"start map at 50 m", {}, start, 50, 10, "10 uV", 60000, ""},
        {"nulls inside the range",
         {"--band", "433", "--height", "5"},
         band433High,
         100,
         10,
         "10 uV",
         60000,
         ""},
        // The second stretch starts at 1446 m, past the map's edge.
        {"a stretch beyond the map", {"--threshold", "20"}, start, 2000, 20, "20 uV", 60000, ""},
        {"none", {"--threshold", "1e9"}, start, 50, 1e9, "1e9 uV", 60000, ""},
        {"height 0", {}, start, 0, 10, "10 uV", 60000, ""},
        {"threshold exactly met",
         {"--threshold", exactlyText.str()},
         start,
         50,
         exactly,
         exactlyShown.c_str(),
         60000,
         ""},
        {"in dBm, over 25 km",
         {"--scale", "25", "--threshold", "-95dBm"},
         start,
         1000,
         std::pow(10.0, 12.0 / 20),
         "-95 dBm",
         200000,
         ""},
        {"the cap",
         {"--threshold", "0"},
         start,
         50,
         0,
         "0 uV",
         kLinkSearchCapM,
         "; searched only up to 1000 km"},
    };
    for (const SearchCase& c : cases) {
        checkSearch(
            "--range", "height", c,
            [](const Scenario& s, std::int32_t h, std::int32_t a) { return pointVoltage(s, a, h); },
            0, "farthest");
    }
}

TEST(Ceiling, EveryMetreAgainstTheModelUpToTheBound) {
    const Scenario start;
    Scenario band433High = start;
    band433High.lambda = 0.693;
    band433High.txHeight = 5;
    const std::vector<SearchCase> cases{
        {"start at 800 m", {}, start, 800, 10, "10 uV", 60000, ""},
        {"nulls inside",
         {"--band", "433", "--height", "5"},
         band433High,
         300,
         10,
         "10 uV",
         60000,
         ""},
        {"far away, in dBuV", {"--threshold", "20dBuV"}, start, 5000, 10, "20 dBuV", 60000, ""},
        {"none", {"--threshold", "1e9"}, start, 800, 1e9, "1e9 uV", 60000, ""},
        {"straight above the transmitter", {}, start, 0, 10, "10 uV", 60000, ""},
        {"a negative distance", {}, start, -800, 10, "10 uV", 60000, ""},
        {"the cap",
         {"--threshold", "0"},
         start,
         800,
         0,
         "0 uV",
         kLinkSearchCapM,
         "; searched only up to 1000 km"},
    };
    for (const SearchCase& c : cases) {
        checkSearch(
            "--ceiling", "distance", c,
            [](const Scenario& s, std::int32_t a, std::int32_t b) { return pointVoltage(s, a, b); },
            0, "highest");
    }
}

TEST(Range, LinesInTheirFormAndOrder) {
    const ToolRun run =
        runTool({"--band", "433", "--height", "5", "--range", "100", "--ceiling", "30", "--at",
                 "0,5", "--threshold", "1e9", "--range", "7", "--ceiling", "100"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Only the last --threshold counts, for every line; the lines follow the options' order,
    // and a range names its height, a ceiling its distance, so neither reads like the other.
    EXPECT_EQ(run.out, "at height 100 m, at least 1e9 uV: none\n"
                       "at distance 30 m, at least 1e9 uV: none\n"
                       "R: 0m  h: 5m  U: 0 uV  no signal\n"
                       "at height 7 m, at least 1e9 uV: none\n"
                       "at distance 100 m, at least 1e9 uV: none\n");

    EXPECT_EQ(rangeLine(50, "10 uV", {{{1, 412}, {431, 1830}}, false, {}}),
              "at height 50 m, at least 10 uV: 1-412 431-1830 m, farthest 1830 m");
    EXPECT_EQ(rangeLine(3, "-95 dBm", {{{7, 7}}, false, {}}),
              "at height 3 m, at least -95 dBm: 7-7 m, farthest 7 m");
    EXPECT_EQ(rangeLine(0, "20 dBuV", {}), "at height 0 m, at least 20 dBuV: none");
    EXPECT_EQ(ceilingLine(800, "10 uV", {{{0, 612}}, false, {}}),
              "at distance 800 m, at least 10 uV: 0-612 m, highest 612 m");
    EXPECT_EQ(ceilingLine(800, "0 uV", {{{0, kLinkSearchCapM}}, true, {}}),
              "at distance 800 m, at least 0 uV: 0-1000000 m, highest 1000000 m; searched only "
              "up to 1000 km");
}

TEST(Range, AFailingEvaluationIsAnEnglishMessageAndExitOne) {
    // Power and gain so large that the voltage is beyond any double.
    for (const char* option : {"--range", "--ceiling"}) {
        const ToolRun run = runTool({"--power", "1e308", "--gain", "1e308", option, "50"});
        EXPECT_EQ(run.status, 1) << option;
        EXPECT_EQ(run.out, "") << option;
        EXPECT_NE(run.err.find("at 50 m cannot be computed: floating-point overflow ("),
                  std::string::npos)
            << run.err;
    }
}
