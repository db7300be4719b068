#pragma once

// What the vector rows of the voltage map share between the row kernel, which exists once per
// instruction set, and the code that sets each row up and reads it.

namespace tamvela::detail {

// What the class of a pixel is written as while its row is worked out: the colour value for a
// band pixel, these two for the other classes, NaN where pointVoltage must decide.
inline constexpr double kYellowCode = -2.0;
inline constexpr double kWhiteCode = -1.0;

// Everything one row's evaluation needs that does not change along it. The amplitude factor is
// the ray's voltage times its path length, sqrt(P Gt Z0 / 4 / pi) x lambda / 2 / pi / 10, and
// the pattern of a ray leaving at atan(y / a) is cos(tilt + atan(y / a)) =
// (a cos tilt - y sin tilt) / sqrt(a^2 + y^2), so neither needs a square root of its own nor an
// angle. The allowances bound, relative to a ray's voltage without its pattern, how far this
// row's rays and those of pointVoltage can lie apart.
struct VoltageRow {
    double metresPerPixel;
    double below;        // height of the row minus the antenna's height
    double above;        // height of the row plus the antenna's height
    double belowSquared; // as pointVoltage forms the squares of the path lengths
    double aboveSquared;
    double wavelength;
    double cosTilt;
    double sinTilt;
    double directFactor;    // amplitude factor of the direct ray, 0 when only the echo counts
    double reflectedFactor; // the same for the reflected ray, with the reflectivity in it
    double directAllowance;
    double reflectedAllowance;
    bool isotropic;
    bool groundOn;
    // Fresnel's ground in place of the curve: εc = permittivity − j·conductivityTerm, the
    // polarisation, and the roughness as π·σh / λ (0 for a smooth ground).
    bool fresnel;
    bool horizontal;
    double permittivity;
    double conductivityTerm;
    double roughnessPerSine;
};

} // namespace tamvela::detail
