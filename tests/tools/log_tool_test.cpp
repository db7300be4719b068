// tamvela-map --log: a flight's telemetry log beside the prediction, in its text, JSON and CSV
// outputs, and the logs and options it refuses.

#include "model/bands.h"
#include "model/point_voltage.h"
#include "model/units.h"
#include "tool_run.h"
#include "tools/map_tool.h"

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using namespace tamvela;

namespace {

// Home on the equator in the open Atlantic, far from anyone's home. The equator is a geodesic
// of the ellipsoid, so a point dLon east lies a * dLon (in radians) away, a = 6378137 m.
constexpr double kHomeLongitudeDeg = -25;
constexpr double kEquatorialRadiusM = 6378137;
// The altitude of home's row. Every flown row is written as 35 plus its height, so a height of 12
// m stands in the log as 47 m and the tool has to subtract home's altitude to get 12 back.
constexpr double kHomeAltitudeM = 35;

struct FlownPoint {
    double distanceM, heightM, milliwatts;
};

// Fifteen points, sorted neither by distance nor by power. The summary test counts on that number:
// 15 rows compared, 18 read with the three fixed rows. The powers are whole milliwatts because
// generatedLog casts them to int.
const std::vector<FlownPoint> kFlight = {
    {55.5, 12, 25},  {130, 40, 100},  {260, 25, 250},  {415, 70, 500},   {640, 90, 100},
    {820, 55, 1000}, {1030, 120, 25}, {1290, 80, 250}, {1475, 100, 500}, {1820, 150, 100},
    {2250, 60, 250}, {97.25, 3, 100}, {333, 33, 25},   {777, 10, 500},   {1500, 5, 100},
};

// Turns an arc length along the equator into degrees of longitude. For 500 m: 500 / 6378137 is
// 0.0000783928 radians, or 0.0044916 degrees, which prints as -24.9955084. Seven decimals resolve
// about 1 cm on the ground, well inside the tolerances of the tests.
std::string gpsOnEquator(double distanceM) {
    const double longitude =
        kHomeLongitudeDeg + distanceM / kEquatorialRadiusM * 180 / std::numbers::pi;
    char text[64];
    std::snprintf(text, sizeof text, "0.0000001 %.7f", longitude);
    return text;
}

// The log a 2.4 GHz receiver would write on kFlight were the world the model offsetDb off:
// whole dB, home's row first, a row before the fix and a lost link among them.
std::string generatedLog(double offsetDb) {
    Scenario s;
    s.lambda = wavelengthForMegahertz(2400);
    // Three fixed rows precede the flight, each for one case the reader must cope with: no
    // position yet; the first fix, which serves as home at 35 m; and a lost link, with 0 in both
    // level columns and in the link quality but still a position 500 m out.
    std::string bytes = "Date,Time,1RSS(dB),2RSS(dB),RQly(%),TPWR(mW),GPS,Alt(m)\r\n"
                        "2026-06-01,09:59:59.900,-30,-30,100,25,,35\r\n"
                        "2026-06-01,10:00:00.000,-30,-30,100,25," +
                        gpsOnEquator(0) +
                        ",35\r\n"
                        "2026-06-01,10:00:00.100,0,0,0,25," +
                        gpsOnEquator(500) + ",60\r\n";
    // The fixed rows end at 10:00:00.100, so the flight starts at two tenths. The last of the
    // fifteen points has tenths 16 and is written as 10:00:01.600; the single digit of seconds
    // after the literal 0 holds up to 99 tenths.
    int tenths = 2;
    for (const FlownPoint& p : kFlight) {
        s.P = p.milliwatts / 1000;
        // The offset is added before rounding to whole dB, so one row's residual can differ from
        // offsetDb by up to half a dB.
        const long dbm =
            std::lround(dbmOfMicrovolts(pointVoltage(s, p.distanceM, p.heightM)) + offsetDb);
        // The level meant goes into 2RSS, and 1RSS is 2 dB weaker. A reader that took the weaker
        // antenna would move the median by about 2 dB and miss the tolerance of 1 dB in the tests.
        bytes += "2026-06-01,10:00:0" + std::to_string(tenths / 10) + "." +
                 std::to_string(tenths % 10) + "00," + std::to_string(dbm - 2) + "," +
                 std::to_string(dbm) + ",100," + std::to_string(static_cast<int>(p.milliwatts)) +
                 "," + gpsOnEquator(p.distanceM) + "," +
                 std::to_string(kHomeAltitudeM + p.heightM) + "\r\n";
        ++tenths;
    }
    return bytes;
}

// Gives each test its own temporary directory, since gtest builds a new fixture object for every
// test; QTemporaryDir deletes the directory with its contents when the fixture goes.
class LogTool : public testing::Test {
protected:
    // Binary mode keeps the log's line ends as they are on every platform. A second call with the
    // same name replaces the file's contents.
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    QTemporaryDir dir;
};

// Does not look at the status: text that is no JSON gives an empty object, so callers assert on
// run.status first.
QJsonObject jsonOf(const ToolRun& run) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
}

TEST_F(LogTool, JsonPlacesAndPredictsEveryRowAsAtWould) {
    const std::string log = file("flight.csv", generatedLog(-6.5));
    const ToolRun run = runTool({"--band", "2400", "--log", log, "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject document = jsonOf(run);
    const QJsonArray rows = document["log"]["rows"].toArray();
    // ASSERT, because the rows are indexed below. The three fixed rows come first, which puts
    // flight point i at row i + 3.
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(kFlight.size() + 3));
    EXPECT_TRUE(rows[0]["distance_m"].isNull());
    EXPECT_TRUE(rows[2]["residual_dB"].isNull());
    // Without --home the first fix is home itself and is left out of the comparison.
    EXPECT_FALSE(rows[1]["compared"].toBool());
    for (std::size_t i = 0; i < kFlight.size(); ++i) {
        SCOPED_TRACE(i);
        const FlownPoint& p = kFlight[i];
        const QJsonObject row = rows[static_cast<qsizetype>(i + 3)].toObject();
        const double distance = row["distance_m"].toDouble();
        // The tolerance is 1 m up to 500 m and 0.2 % beyond, so 4.5 m at 2250 m.
        EXPECT_NEAR(distance, p.distanceM, std::max(1.0, 0.002 * p.distanceM));
        EXPECT_NEAR(row["height_m"].toDouble(), p.heightM, 1e-9);
        EXPECT_DOUBLE_EQ(row["power_W"].toDouble(), p.milliwatts / 1000);
        // --at at the row's own point and power gives the very same level.
        const ToolRun at = runTool(
            {"--band", "2400", "--power", std::to_string(p.milliwatts) + "mW", "--at",
             shortestNumberText(distance) + "," + shortestNumberText(row["height_m"].toDouble()),
             "--json"});
        ASSERT_EQ(at.status, 0) << at.err;
        // Exact equality needs distance and height to reach --at without losing a digit;
        // std::to_string would cut them to six decimals. It does for the power, which is in whole
        // milliwatts.
        EXPECT_EQ(row["predicted_dBm"].toDouble(),
                  jsonOf(at)["answers"][0]["voltage"]["dBm"].toDouble());
        EXPECT_DOUBLE_EQ(row["residual_dB"].toDouble(),
                         row["measured_dBm"].toDouble() - row["predicted_dBm"].toDouble());
    }
    const QJsonObject summary = document["log"]["summary"].toObject();
    EXPECT_EQ(summary["rows_read"].toInt(), static_cast<int>(kFlight.size() + 3));
    EXPECT_EQ(summary["rows_compared"].toInt(), static_cast<int>(kFlight.size()));
    EXPECT_NEAR(summary["median_residual_dB"].toDouble(), -6.5, 1);
    EXPECT_TRUE(summary["residual_iqr_dB"].isDouble());
    EXPECT_TRUE(summary["best_reflectivity_percent"].isDouble());
    EXPECT_EQ(summary["height_from"].toString(), QStringLiteral("Alt(m)"));
}

// With --home the first fix is no longer the origin. Home lies 100 m further west on the same
// equator, so the distances simply add: the first flight point, 55.5 m east of the fix, must come
// out at 155.5 m.
TEST_F(LogTool, HomeGivenPlacesTheRowsFromThere) {
    const std::string log = file("flight.csv", generatedLog(0));
    // 100 m west of the first fix, on the equator.
    const std::string home =
        "0," +
        shortestNumberText(kHomeLongitudeDeg - 100 / kEquatorialRadiusM * 180 / std::numbers::pi);
    const ToolRun run = runTool({"--band", "2400", "--log", log, "--home", home, "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject document = jsonOf(run);
    const QJsonArray rows = document["log"]["rows"].toArray();
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(kFlight.size() + 3));
    EXPECT_NEAR(rows[1]["distance_m"].toDouble(), 100, 0.2);
    EXPECT_NEAR(rows[3]["distance_m"].toDouble(), 100 + kFlight[0].distanceM, 0.3);
    // The first fix is now 100 m from home and counts in the comparison, unlike in the test
    // without --home.
    EXPECT_TRUE(rows[1]["compared"].toBool());
}

TEST_F(LogTool, TextSummaryNamesTheOffsetItFinds) {
    for (const double offsetDb : {-6.5, 0.0, 9.0}) {
        SCOPED_TRACE(offsetDb);
        const std::string log = file("flight.csv", generatedLog(offsetDb));
        const ToolRun run = runTool({"--band", "2400", "--log", log});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("flight log " + log +
                               ": 18 rows read, 15 compared; heights from "
                               "Alt(m), power from TPWR(mW)\n"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("measured - predicted: "), std::string::npos) << run.out;
        const double median = std::stod(run.out.substr(run.out.find("median ") + 7));
        EXPECT_NEAR(median, offsetDb, 1) << run.out;
    }
}

TEST_F(LogTool, RowsAsCsvAndFromStandardInput) {
    const std::string bytes = generatedLog(0);
    const std::string csv = dir.filePath("rows.csv").toStdString();
    std::istringstream in(bytes);
    std::ostringstream out;
    std::ostringstream err;
    // Calls the tool's entry point directly because a "-" for --log reads the stream passed as
    // standard input, which here holds the log's bytes.
    const int status = runMapTool({"--band", "2400", "--log", "-", "--log-csv", csv}, in, out, err);
    ASSERT_EQ(status, 0) << err.str();
    std::ifstream written(csv);
    std::string header;
    std::getline(written, header);
    EXPECT_EQ(header, "line,time,time_s,distance_m,height_m,power_W,measured_dBm,predicted_dBm,"
                      "residual_dB,compared");
    std::vector<std::string> lines;
    for (std::string line; std::getline(written, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), kFlight.size() + 3);
    // Before the fix: no distance, no prediction; the lost link: no level.
    EXPECT_EQ(lines[0], "2,09:59:59.900,0,,0,0.025,-30,,,0");
    // The lost link has a place and 25 mW, so its measured level is empty while a prediction, a
    // negative dBm value, is still given.
    EXPECT_NE(lines[2].find(",0.025,,-"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[2].substr(lines[2].size() - 3), ",,0") << lines[2];
    EXPECT_EQ(lines[3].substr(lines[3].size() - 2), ",1") << lines[3];
}

TEST_F(LogTool, FigureGrowsByThePlotOfTheFlight) {
    const std::string log = file("flight.csv", generatedLog(-3));
    const std::string plain = dir.filePath("plain.png").toStdString();
    const std::string flown = dir.filePath("flown.png").toStdString();
    const std::vector<std::string> common = {"--band", "2400", "--size", "300x200", "--quiet"};
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--figure", plain});
    ASSERT_EQ(runTool(args).status, 0);
    args = common;
    args.insert(args.end(), {"--figure", flown, "--log", log});
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage without(QString::fromStdString(plain));
    const QImage with(QString::fromStdString(flown));
    ASSERT_FALSE(without.isNull());
    ASSERT_FALSE(with.isNull());
    EXPECT_EQ(with.width(), without.width());
    EXPECT_GT(with.height(), without.height() + 180);
    // The map's axes and legend stand where they stood; the dots change the map alone.
    EXPECT_EQ(with.copy(0, 0, with.width(), 8), without.copy(0, 0, without.width(), 8));
}

TEST_F(LogTool, BadLogsAndOptionsStopTheRunWithTheirReason) {
    struct Case {
        const char* name;
        std::string log;               // the file's bytes; empty: no file is written
        std::vector<std::string> args; // @LOG stands for the log's name
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no GPS",
         "Time,1RSS(dB),Alt(m)\n10:00:00,-40,2\n",
         {"--log", "@LOG"},
         "a GPS column is missing"},
        {"no RSSI",
         "Time,GPS,Alt(m)\n10:00:00,1 2,2\n",
         {"--log", "@LOG"},
         "(1RSS or 2RSS) is missing"},
        {"no fix", "Time,1RSS(dB),GPS,Alt(m)\n10:00:00,-40,,2\n", {"--log", "@LOG"}, "holds a fix"},
        {"missing file",
         "",
         {"--log", "@LOG"},
         "the log cannot be read: No such file or directory"},
        {"a folder", "", {"--log", "."}, "--log .: the log cannot be read: Is a directory"},
        {"the rows' CSV over the log",
         generatedLog(0),
         {"--log", "@LOG", "--log-csv", "@LOG"},
         "--log-csv @LOG would write over --log @LOG"},
        {"a home off the globe",
         generatedLog(0),
         {"--log", "@LOG", "--home", "91,3"},
         "is not LAT,LON"},
        {"standard input twice",
         generatedLog(0),
         {"--at-file", "-", "--log", "-"},
         "--log -: standard input can be read only once"},
        {"the summary and the map on standard output",
         generatedLog(0),
         {"--log", "@LOG", "-o", "-"},
         "--log prints its summary to standard output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = dir.filePath("in.csv").toStdString();
        // The name is used again by every case. Removing the file keeps the log of an earlier case
        // from being found by the case that expects it to be missing.
        std::remove(log.c_str());
        if (!c.log.empty()) {
            file("in.csv", c.log);
        }
        std::vector<std::string> args = {"--band", "2400"};
        for (const std::string& word : c.args) {
            args.push_back(word == "@LOG" ? log : word);
        }
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 2);
        std::string message = c.message;
        // A message with the placeholder has to hold it twice: the second find is not checked, and
        // std::string::replace throws std::out_of_range when given npos.
        if (const auto at = message.find("@LOG"); at != std::string::npos) {
            message.replace(at, 4, log);
            message.replace(message.find("@LOG"), 4, log);
        }
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // --at gives this run something to do, so the refusal is about --log-csv standing without
    // --log.
    const ToolRun alone = runTool({"--log-csv", "rows.csv", "--at", "10,10"});
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.err.find("give --log FILE too"), std::string::npos) << alone.err;
}

} // namespace
