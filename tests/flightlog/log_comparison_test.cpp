#include "flightlog/log_comparison.h"
#include "log_text.h"
#include "model/bands.h"
#include "model/interference_period.h"
#include "model/point_voltage.h"
#include "model/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace tamvela {
namespace {

using testlog::gpsText;
using testlog::positionAt;

Scenario band2400() {
    Scenario s;
    s.lambda = wavelengthForMegahertz(2400);
    return s;
}

// A point the model flew through, and the power the radio logged there.
struct FlownPoint {
    double distanceM, azimuthDeg, heightM, milliwatts;
};

std::vector<FlownPoint> flight() {
    std::vector<FlownPoint> points;
    const double powers[] = {25, 100, 250, 500};
    int i = 0;
    for (double d = 40; d <= 1600; d += 37.5) {
        for (double h : {8.0, 31.5, 77.0, 140.0}) {
            points.push_back({d, 15.0 * i, h, powers[i % 4]});
            ++i;
        }
    }
    return points;
}

// A log as a receiver would have written it on this flight had truth been the world: each
// level the model's at the row's power plus offsetDb, to the whole dB the receiver reports.
// Home's row (distance 0), a row before the fix and a lost link come first.
// gpsErrorM moves each logged position up to that far along its bearing and up or down, as GPS
// error does.
std::string generatedLog(const std::vector<FlownPoint>& points, const Scenario& truth,
                         double offsetDb, double gpsErrorM = 0) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> error(-gpsErrorM, gpsErrorM);
    const double homeAltitudeM = 412;
    std::string bytes = "Date,Time,1RSS(dB),2RSS(dB),RQly(%),TPWR(mW),GPS,Alt(m)\r\n"
                        "2026-06-01,10:00:00.000,-30,-31,100,25,,412\r\n"
                        "2026-06-01,10:00:00.100,-30,-31,100,25," +
                        gpsText(testlog::kHome) +
                        ",412\r\n"
                        "2026-06-01,10:00:00.200,0,0,0,25," +
                        gpsText(positionAt(900, 0)) + ",450\r\n";
    Scenario s = truth;
    for (const FlownPoint& p : points) {
        s.P = p.milliwatts / 1000;
        const double dbm = dbmOfMicrovolts(pointVoltage(s, p.distanceM, p.heightM)) + offsetDb;
        // The second antenna hears a little less, as the better one is taken.
        bytes += "2026-06-01,10:00:01.000," + std::to_string(std::lround(dbm)) + "," +
                 std::to_string(std::lround(dbm) - 3) + ",100," +
                 std::to_string(static_cast<int>(p.milliwatts)) + "," +
                 gpsText(positionAt(p.distanceM + error(random), p.azimuthDeg)) + "," +
                 std::to_string(homeAltitudeM + p.heightM + error(random)) + "\r\n";
    }
    return bytes;
}

TEST(LogComparison, FindsTheOffsetHiddenInAGeneratedLog) {
    const std::vector<FlownPoint> points = flight();
    for (const double offsetDb : {-7.5, 0.0, 12.0}) {
        SCOPED_TRACE(offsetDb);
        const LogRead read = readFlightLog(generatedLog(points, band2400(), offsetDb));
        ASSERT_TRUE(read.log);
        const LogComparison comparison = compareLog(*read.log, band2400());
        const LogSummary& summary = comparison.summary;
        EXPECT_EQ(summary.rowsRead, points.size() + 3);
        // Home's row (distance 0), the row before the fix and the lost link are left out.
        EXPECT_EQ(summary.rowsCompared, points.size());
        ASSERT_TRUE(summary.medianResidualDb);
        EXPECT_NEAR(*summary.medianResidualDb, offsetDb, 1);
        // Only the receiver's whole dB and the GPS's decimals part the log from the model.
        ASSERT_TRUE(summary.residualSpreadDb);
        EXPECT_LT(*summary.residualSpreadDb, 1.5);
    }
}

TEST(LogComparison, EachRowIsPlacedAndPredictedAtItsOwnPower) {
    const std::vector<FlownPoint> points = flight();
    const Scenario settings = band2400();
    const LogRead read = readFlightLog(generatedLog(points, settings, -4));
    ASSERT_TRUE(read.log);
    const LogComparison comparison = compareLog(*read.log, settings);
    ASSERT_EQ(comparison.rows.size(), points.size() + 3);
    EXPECT_FALSE(comparison.rows[0].compared);
    EXPECT_FALSE(comparison.rows[0].distanceM);
    EXPECT_DOUBLE_EQ(comparison.rows[1].distanceM.value_or(-1), 0);
    EXPECT_FALSE(comparison.rows[1].compared);
    EXPECT_FALSE(comparison.rows[2].measuredDbm);
    EXPECT_TRUE(comparison.rows[2].predictedDbm);
    EXPECT_FALSE(comparison.rows[2].residualDb);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        const FlownPoint& p = points[i];
        const RowComparison& row = comparison.rows[i + 3];
        ASSERT_TRUE(row.compared);
        EXPECT_NEAR(*row.distanceM, p.distanceM, std::max(0.2, 0.002 * p.distanceM));
        EXPECT_NEAR(*row.heightM, p.heightM, 1e-6);
        EXPECT_DOUBLE_EQ(row.powerW, p.milliwatts / 1000);
        Scenario atPoint = settings;
        atPoint.P = p.milliwatts / 1000;
        // The prediction at the placed point is the point model's level in dBm at the row's
        // power, not at the settings' 100 mW.
        EXPECT_DOUBLE_EQ(*row.predictedDbm,
                         dbmOfMicrovolts(pointVoltage(atPoint, *row.distanceM, *row.heightM)));
        EXPECT_DOUBLE_EQ(*row.residualDb, *row.measuredDbm - *row.predictedDbm);
    }
}

TEST(LogComparison, RowsWithoutTheirPowerTakeTheSettings) {
    Scenario settings = band2400();
    settings.P = 0.25;
    const LogRead read =
        readFlightLog("Time,1RSS(dB),GPS,Alt(m)\n10:00:00,-30," + gpsText(testlog::kHome) +
                      ",50\n10:00:01,-60," + gpsText(positionAt(200, 30)) + ",80\n");
    ASSERT_TRUE(read.log);
    const LogComparison comparison = compareLog(*read.log, settings);
    ASSERT_EQ(comparison.rows.size(), 2U);
    EXPECT_DOUBLE_EQ(comparison.rows[1].powerW, 0.25);
    Scenario at100mW = settings;
    at100mW.P = 0.1;
    const double at100 = dbmOfMicrovolts(pointVoltage(at100mW, *comparison.rows[1].distanceM, 30));
    EXPECT_NEAR(*comparison.rows[1].predictedDbm - at100, 10 * std::log10(2.5), 1e-9);
}

TEST(LogComparison, TheReflectivityOfTheTrueGroundSpreadsLeast) {
    Scenario truth = band2400();
    truth.reflectivityPct = 40;
    const LogRead read = readFlightLog(generatedLog(flight(), truth, -3));
    ASSERT_TRUE(read.log);
    const LogSummary summary = compareLog(*read.log, band2400()).summary;
    ASSERT_TRUE(summary.bestReflectivityPct);
    EXPECT_NEAR(*summary.bestReflectivityPct, 40, 5);
    // The settings' 100 % spread the residuals more than the best reflectivity does.
    EXPECT_LT(summary.bestReflectivitySpreadDb.value_or(1e9), *summary.residualSpreadDb);

    Scenario noGround = band2400();
    noGround.groundOn = false;
    EXPECT_FALSE(compareLog(*read.log, noGround).summary.bestReflectivityPct);
}

TEST(LogComparison, GpsErrorAmongFineNullsLeavesTheReflectivityFound) {
    // Close in and low, where the nulls lie closer than GPS error: a position a few metres
    // off meets them at random, and only the envelope still tells the ground.
    std::vector<FlownPoint> points;
    for (double d = 12; d <= 160; d += 3.7) {
        for (double h : {2.5, 6.0, 14.0, 30.0}) {
            points.push_back({d, 7 * d, h, 100});
        }
    }
    // Matched null by null instead, the misplaced nulls would call for a weaker ground than
    // the true one (51 % for 80 %).
    for (const std::int32_t truePct : {50, 80}) {
        SCOPED_TRACE(truePct);
        Scenario truth = band2400();
        truth.reflectivityPct = truePct;
        const LogRead read = readFlightLog(generatedLog(points, truth, -5, 2.5));
        ASSERT_TRUE(read.log);
        const LogSummary summary = compareLog(*read.log, band2400()).summary;
        ASSERT_TRUE(summary.finerPatternM);
        EXPECT_NEAR(summary.bestReflectivityPct.value_or(-100), truePct, 15);
    }
}

TEST(LogComparison, HeightsBelowHomeHaveNoPrediction) {
    const LogRead read =
        readFlightLog("Time,1RSS(dB),GPS,Alt(m)\n10:00:00,-30," + gpsText(testlog::kHome) +
                      ",50\n10:00:01,-60," + gpsText(positionAt(200, 30)) + ",49.5\n");
    ASSERT_TRUE(read.log);
    const LogComparison comparison = compareLog(*read.log, band2400());
    EXPECT_DOUBLE_EQ(comparison.rows[1].heightM.value_or(0), -0.5);
    EXPECT_FALSE(comparison.rows[1].predictedDbm);
    EXPECT_EQ(comparison.summary.rowsCompared, 0U);
    EXPECT_FALSE(comparison.summary.medianResidualDb);
}

TEST(LogComparison, PatternPeriodAtAPointMatchesTheMapsFinest) {
    const Scenario s = band2400();
    for (const std::int32_t metres : {1, 2, 5}) {
        SCOPED_TRACE(metres);
        EXPECT_NEAR(interferencePeriodAtM(s, metres, metres).value_or(0),
                    finestInterferencePeriodM(s, metres).value_or(-1), 1e-12);
    }
    Scenario flat = s;
    flat.reflectivityPct = 0;
    EXPECT_FALSE(interferencePeriodAtM(flat, 10, 10));
}

TEST(LogComparison, SaysWhereThePatternIsFinerThanGpsError) {
    struct Case {
        const char* name;
        std::vector<FlownPoint> points;
        bool finer;
    };
    const std::vector<Case> cases = {
        {"close in and low: nulls a metre apart", {{25, 0, 6, 100}, {30, 90, 4, 100}}, true},
        {"far out: the pattern spans tens of metres", {{1500, 0, 40, 100}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LogRead read = readFlightLog(generatedLog(c.points, band2400(), 0));
        ASSERT_TRUE(read.log);
        const LogSummary summary = compareLog(*read.log, band2400()).summary;
        EXPECT_EQ(summary.finerPatternM.has_value(), c.finer);
        if (summary.finerPatternM) {
            EXPECT_LT(*summary.finerPatternM, kGpsErrorM);
        }
    }
}

} // namespace
} // namespace tamvela
