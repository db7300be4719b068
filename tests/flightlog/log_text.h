#pragma once

#include "flightlog/flight_log.h"

#include <GeographicLib/Geodesic.hpp>

#include <cstdio>
#include <string>

namespace tamvela::testlog {

// An invented take-off field in the open Atlantic, far from anyone's home.
inline constexpr GeoPosition kHome{30.0, -40.0};

// The position distanceM along the ellipsoid from home at this azimuth (degrees from north).
inline GeoPosition positionAt(double distanceM, double azimuthDeg, GeoPosition home = kHome) {
    GeoPosition to;
    GeographicLib::Geodesic::WGS84().Direct(home.latitudeDeg, home.longitudeDeg, azimuthDeg,
                                            distanceM, to.latitudeDeg, to.longitudeDeg);
    return to;
}

// "LAT LON" as the radio writes it, six decimals (a tenth of a metre).
inline std::string gpsText(const GeoPosition& position) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f %.6f", position.latitudeDeg, position.longitudeDeg);
    return text;
}

} // namespace tamvela::testlog
