#pragma once

#include "flight_log.h"

#include <optional>
#include <vector>

namespace tamvela {

// Where each row of a log was, seen from home, where the transmitter stands.
struct TrackPoint {
    std::optional<double> distanceM; // along the WGS84 ellipsoid from home; none without a fix
    std::optional<double> heightM;   // altitude above home's; none without an altitude
};

struct FlightTrack {
    GeoPosition home;
    std::optional<double> homeAltitudeM; // none where no row with a fix has an altitude
    std::vector<TrackPoint> points;      // one a row of the log
};

// The geodesic distance in metres between two positions on the WGS84 ellipsoid.
double geodesicDistanceM(const GeoPosition& from, const GeoPosition& to);

// Each row of log placed from home: the given position, or else the first row with a fix.
// Home's altitude is that of the first row with a fix and an altitude, the ground the model
// takes off from, so that a height is above the flat ground the model assumes.
FlightTrack placeRows(const FlightLog& log, std::optional<GeoPosition> home = std::nullopt);

} // namespace tamvela
