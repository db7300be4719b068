#pragma once

#include <QString>

#include <cstdint>

namespace tamvela {

// Axis labels: the extent of the map in metres, "1000 m" and "600 m" for the start map.
QString distanceAxisText(int imageWidth, std::int32_t metresPerPixel);
QString heightAxisText(int imageHeight, std::int32_t metresPerPixel);

// Antenna labels: height "1.0m" (one decimal, "." in every locale), tilt "30°" / "-100°".
QString heightSliderText(double txHeight);
QString tiltText(std::int32_t tiltDeg);

// Reflectivity label: "100%".
QString reflectivityText(std::int32_t reflectivityPct);

// Cursor readout: "464 uV" (rounded ties to even; raises the invalid-operation error when
// the voltage does not fit a signed 64-bit integer), "R: 500m", "h: 300m".
QString voltageReadoutText(double voltageMicrovolts);
QString distanceReadoutText(std::int32_t distanceM);
QString heightReadoutText(std::int32_t heightM);

} // namespace tamvela
