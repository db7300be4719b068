/*
 * Turns the rows of a flight log into distances and heights relative to home. placeRows first
 * settles home's position and altitude, then measures every row against them.
 */
#include "flight_track.h"

#include <GeographicLib/Geodesic.hpp>

namespace tamvela {

double geodesicDistanceM(const GeoPosition& from, const GeoPosition& to) {
    double distanceM = 0;
    GeographicLib::Geodesic::WGS84().Inverse(from.latitudeDeg, from.longitudeDeg, to.latitudeDeg,
                                             to.longitudeDeg, distanceM);
    return distanceM;
}

FlightTrack placeRows(const FlightLog& log, std::optional<GeoPosition> home) {
    FlightTrack track;
    for (const LogRow& row : log.rows) {
        if (!row.position) {
            continue;
        }
        // Position and altitude may come from different rows: if the first fix has no altitude,
        // the search goes on. A later fix at 120 m then sets home's altitude, and a row at 150 m
        // gets a height of 30.
        if (!home) {
            home = row.position;
        }
        if (row.altitudeM) {
            track.homeAltitudeM = row.altitudeM;
            break;
        }
    }
    // readFlightLog refuses a log without a fix, so home is known here for every log it gives.
    track.home = home.value_or(GeoPosition{});
    track.points.reserve(log.rows.size());
    for (const LogRow& row : log.rows) {
        TrackPoint point;
        if (row.position && home) {
            point.distanceM = geodesicDistanceM(*home, *row.position);
        }
        if (row.altitudeM && track.homeAltitudeM) {
            point.heightM = *row.altitudeM - *track.homeAltitudeM;
        }
        // Added even when both values are absent, so points and log.rows share their indices.
        track.points.push_back(point);
    }
    return track;
}

} // namespace tamvela
