// Answers between the metres: --at takes real distances and heights, --step refines the
// searches, and a search whose samples are coarser than the pattern says so.

#include "tool_run.h"
#include "tools/report_lines.h"

#include "model/bands.h"
#include "model/link_stretches.h"
#include "model/point_voltage.h"
#include "model/scenario.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <string>
#include <vector>

using namespace tamvela;

namespace {

// Steps on by one character after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa". The calls below pass a single "-", where this makes no difference.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace

TEST(BetweenMetres, AtTakesRealPointsAndWholeOnesReadAsEver) {
    const ToolRun real = runTool({"--at", "12.5,3.25", "--json"});
    ASSERT_EQ(real.status, 0) << real.err;
    const QJsonObject answer =
        QJsonDocument::fromJson(QByteArray::fromStdString(real.out))["answers"][0].toObject();
    EXPECT_EQ(answer["query"]["distance_m"].toDouble(), 12.5);
    EXPECT_EQ(answer["query"]["height_m"].toDouble(), 3.25);
    // Compared exactly, not within a tolerance: the point must reach the model unrounded and the
    // JSON must carry enough digits to read back as the same double.
    EXPECT_EQ(answer["voltage"]["uV"].toDouble(), pointVoltage(Scenario{}, 12.5, 3.25));

    const ToolRun line = runTool({"--at", "12.5,3.25", "--at", "100,10"});
    ASSERT_EQ(line.status, 0) << line.err;
    // The 20 characters end after the two spaces that follow the height, so an extra digit in
    // either number fails here.
    EXPECT_EQ(line.out.substr(0, 20), "R: 12.5m  h: 3.25m  ");
    // The leading newline pins the second answer to the start of a line of its own, in the order
    // the points were given, and whole metres print without decimals.
    EXPECT_NE(line.out.find("\nR: 100m  h: 10m  U: 463.6 uV"), std::string::npos) << line.out;

    // A comma parts the two numbers, so it cannot be a decimal point too; no number, no
    // height below the ground, nothing beyond the limits.
    for (const char* bad : {"12,5,3", "nan,5", "5,inf", "5,-0.5", "3e9,1", "1,", "1.5.2,3"}) {
        const ToolRun run = runTool({"--at", bad});
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("DISTANCE,HEIGHT in metres"), std::string::npos) << run.err;
    }
}

TEST(BetweenMetres, AStepRefinesTheSearchAndACoarseOneSaysSo) {
    // At 2.4 GHz the whole metres see a few of the stretches a centimetre step finds.
    const std::vector<std::string> band{"--band", "2400", "--threshold", "100uV"};
    auto args = band;
    args.insert(args.end(), {"--range", "5"});
    const ToolRun metres = runTool(args);
    ASSERT_EQ(metres.status, 0) << metres.err;
    // Whole-metre samples span 2 m in pairs, more than the 0.82 m period. Half the period is 0.41
    // m, and the suggested 0.4 stays just below it.
    EXPECT_NE(metres.out.find("; the pattern here is finer than two samples (a period of 0.82 m): "
                              "--step 0.4 samples it\n"),
              std::string::npos)
        << metres.out;

    args.insert(args.end(), {"--step", "0.01"});
    const ToolRun fine = runTool(args);
    ASSERT_EQ(fine.status, 0) << fine.err;
    // Two samples now span 0.02 m, far less than the 0.82 m period, so the note must be gone.
    EXPECT_EQ(fine.out.find("finer"), std::string::npos) << fine.out;
    // The same search asked of the model directly: height 5 m, threshold 100 uV, step 0.01 m, with
    // only the wavelength changed from the default scenario.
    const LinkSearch model = linkReach(
        [] {
            Scenario s;
            s.lambda = wavelengthForMegahertz(2400);
            return s;
        }(),
        5, 100, 0.01);
    // A stretch prints as "from-to" with one hyphen, so hyphens count stretches as long as nothing
    // else in the text contains one.
    EXPECT_EQ(count(fine.out, "-"), model.stretches.size()) << fine.out;
    EXPECT_GT(model.stretches.size(), count(metres.out, "-") - 1);
    // An end at 1.05 m can only come from the centimetre step; whole-metre samples would end on a
    // whole number.
    EXPECT_NE(fine.out.find(": 0-1.05 "), std::string::npos) << fine.out;

    // A step that does not divide the metre still reads as its decimals.
    auto ceiling = band;
    ceiling.insert(ceiling.end(), {"--ceiling", "5", "--step", "0.3", "--json"});
    const ToolRun json = runTool(ceiling);
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonObject answer =
        QJsonDocument::fromJson(QByteArray::fromStdString(json.out))["answers"][0].toObject();
    EXPECT_EQ(answer["query"]["step_m"].toDouble(), 0.3);
    EXPECT_NEAR(answer["finer_pattern_m"].toDouble(), 0.32, 0.005);
    for (const auto stretch : answer["stretches_m"].toArray()) {
        const double last = stretch.toArray()[1].toDouble();
        // Multiplying a sample's index by the step is not enough: 3 * 0.3 gives 0.8999999999999999
        // as a double, while rounding to tenths gives 0.9. The end must equal the rounded value
        // exactly.
        EXPECT_EQ(last, std::round(last * 10) / 10) << last;
    }

    for (const char* bad : {"0", "0.001", "2", "x", "-1"}) {
        const ToolRun run = runTool({"--range", "5", "--step", bad});
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("from 0.01 to 1"), std::string::npos) << run.err;
    }
}

// The search result is filled in by hand, so only the wording is checked. Two samples at the
// finest step of 0.01 m span 0.02 m, more than the 0.015 m period, so no --step can be suggested.
TEST(BetweenMetres, APatternFinerThanTheFinestStepIsNamedWithoutAStep) {
    LinkSearch search;
    search.stretches = {{1, 2}};
    search.finerPatternM = 0.015;
    EXPECT_EQ(rangeLine(5, "10 uV", search),
              "at height 5 m, at least 10 uV: 1-2 m, farthest 2 m; the pattern here is finer "
              "than two samples (a period of 0.015 m, finer than the finest step): stretches "
              "may lie between the samples");
}
