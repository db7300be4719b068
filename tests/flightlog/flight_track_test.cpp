#include "flightlog/flight_track.h"
#include "log_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tamvela {
namespace {

using testlog::gpsText;
using testlog::kHome;
using testlog::positionAt;

TEST(FlightTrack, GeodesicDistanceMatchesPublishedArcs) {
    struct Case {
        const char* name;
        GeoPosition from, to;
        double metres; // the arc as geodesy's tables give it for WGS84
    };
    const std::vector<Case> cases = {
        // a degree of the equator: a * pi / 180 with a = 6378137 m
        {"a degree along the equator", {0, 0}, {0, 1}, 111319.4908},
        // a degree of the meridian from the equator, the meridian arc of WGS84
        {"a degree up the meridian", {0, 0}, {1, 0}, 110574.3886},
        {"no way at all", {30, -40}, {30, -40}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(geodesicDistanceM(c.from, c.to), c.metres, 1e-3);
    }
}

TEST(FlightTrack, RowsArePlacedFromTheFirstFixAndItsAltitude) {
    struct Point {
        double distanceM, azimuthDeg, altitudeM;
    };
    const std::vector<Point> points = {
        {0, 0, 112}, {35, 10, 120}, {480.5, 200, 162}, {1650, 95, 111.5}, {12.25, 300, 100}};
    std::string bytes = "Time,1RSS(dB),GPS,Alt(m)\n10:00:00.000,-40,,500\n";
    for (const Point& p : points) {
        bytes += "10:00:01.000,-40," + gpsText(positionAt(p.distanceM, p.azimuthDeg)) + "," +
                 std::to_string(p.altitudeM) + "\n";
    }
    const LogRead read = readFlightLog(bytes);
    ASSERT_TRUE(read.log);
    const FlightTrack track = placeRows(*read.log);
    ASSERT_EQ(track.points.size(), points.size() + 1);
    // The row before the fix has a height but no distance; home's altitude is the fix's.
    EXPECT_FALSE(track.points[0].distanceM);
    EXPECT_DOUBLE_EQ(track.points[0].heightM.value_or(0), 500 - 112);
    EXPECT_DOUBLE_EQ(track.homeAltitudeM.value_or(0), 112);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        const TrackPoint& placed = track.points[i + 1];
        ASSERT_TRUE(placed.distanceM);
        // Six decimals of a degree hold the position to a tenth of a metre.
        EXPECT_NEAR(*placed.distanceM, points[i].distanceM,
                    std::max(0.2, points[i].distanceM * 0.002));
        EXPECT_DOUBLE_EQ(placed.heightM.value_or(-1), points[i].altitudeM - 112);
    }
}

TEST(FlightTrack, GivenHomeTakesThePlaceOfTheFirstFix) {
    const GeoPosition home = positionAt(300, 45);
    const LogRead read = readFlightLog("Time,1RSS(dB),GPS,Alt(m)\n10:00:00,-40," + gpsText(kHome) +
                                       ",20\n10:00:01,-40," + gpsText(home) + ",30\n");
    ASSERT_TRUE(read.log);
    const FlightTrack track = placeRows(*read.log, home);
    EXPECT_EQ(track.home, home);
    ASSERT_EQ(track.points.size(), 2U);
    EXPECT_NEAR(track.points[0].distanceM.value_or(0), 300, 0.2);
    EXPECT_NEAR(track.points[1].distanceM.value_or(-1), 0, 0.2);
    EXPECT_DOUBLE_EQ(track.points[1].heightM.value_or(0), 10);
}

} // namespace
} // namespace tamvela
