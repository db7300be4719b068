#pragma once

#include "bands.h"

#include <cstdint>
#include <optional>

namespace tamvela {

// How the ground reflects: the model's fixed curve of the grazing angle, or Fresnel's equations
// for a ground of the permittivity and conductivity in the scenario.
enum class GroundKind : std::uint8_t { Curve, Fresnel };

// The plane of the transmitted field: vertical (a whip standing up) or horizontal.
enum class Polarisation : std::uint8_t { Vertical, Horizontal };

// What the receiver's input voltage means: the model's own allowance (a quarter-wave whip, less
// a tenth), or Friis' received power at a 50 ohm input with a data sheet's antenna gain and losses.
enum class ReceiverKind : std::uint8_t { Model, Friis };

// Every input of one evaluation of the point signal model, with the program's start values.
struct Scenario {
    // wavelength of the band, m
    double lambda = kBands[kStartBandIndex].wavelengthM;
    double P = 0.1;                     // transmitter power, W
    double Gt = 0.3;                    // transmitter antenna gain, linear factor
    double Z0 = 377.0;                  // wave impedance of free space, ohm
    double txHeight = 1.0;              // transmitter antenna height above ground, m
    std::int32_t tiltDeg = 30;          // antenna tilt, degrees, positive turns the beam down
    std::int32_t reflectivityPct = 100; // ground reflectivity, percent
    bool groundOn = true;               // the ground reflects
    bool echoOnly = false;              // only the reflected ray counts
    bool isotropic = false;             // no directional pattern
    // The ground and the receiver (docs/model.md). With the curve the four ground fields after
    // groundKind are not read, with the model's receiver the two after receiverKind.
    GroundKind groundKind = GroundKind::Curve;
    double groundPermittivity = 15.0;       // relative permittivity of the ground, medium dry
    double groundConductivitySPerM = 0.001; // conductivity of the ground, S/m, medium dry
    Polarisation polarisation = Polarisation::Vertical;
    double roughnessM = 0.0; // standard deviation of the ground's height, m
    ReceiverKind receiverKind = ReceiverKind::Model;
    double rxGainDbi = 0.0;  // receiving antenna gain, dBi
    double rxLossesDb = 0.0; // cables and connectors before the input, dB

    bool operator==(const Scenario&) const = default;
};

// Start value of the map scale, whole metres per pixel: kMapScales' start scale across the
// map's width.
inline constexpr std::int32_t kStartMetresPerPixel =
    kMapScales[kStartScaleIndex].widthM / kMapWidthPx;

// Antenna height in metres from the height slider: (maximum - position) / 5, the double
// nearest the quotient. Position 0 (the top end) is the highest antenna.
double txHeightFromSlider(int maximum, int position);

// Antenna tilt in degrees from the tilt slider's position: ten degrees a step.
std::int32_t tiltDegFromSlider(int position);

// Ground reflectivity in percent from the reflectivity slider: the top end (0) is 100 %.
std::int32_t reflectivityPctFromSlider(int position);

// Wavelength in metres of the window's band with this item index (kBands' first
// kWindowBandCount); no value for any other index, which leaves the wavelength unchanged.
std::optional<double> bandWavelength(int itemIndex);

// Width of the map in metres for the scale item of kMapScales; no value for any other index.
std::optional<std::int32_t> scaleWidthM(int itemIndex);

// Metres per pixel for the map width of the scale item of kMapScales over an
// image of this width, rounded ties to even; no value for any other index or a width that
// is not positive, which leaves the scale unchanged.
std::optional<std::int32_t> metresPerPixelForScale(int itemIndex, int imageWidthPx);

} // namespace tamvela
