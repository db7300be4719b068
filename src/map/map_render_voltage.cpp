// Compiled once for each instruction set Highway targets (foreach_target.h includes this file
// again for each); the row kernel below exists once per target, and the rest once.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "map/map_render_voltage.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/contrib/math/math-inl.h>
#include <hwy/highway.h>

#include "map/map_render_voltage.h"

#include "map/colour_rule.h"
#include "map/map_geometry.h"
#include "map/map_readings.h"
#include "map/map_render.h"
#include "map/voltage_row.h"
#include "model/checked_math.h"
#include "model/point_voltage.h"
#include "model/receiver.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

HWY_BEFORE_NAMESPACE();
namespace tamvela::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
using M = hn::Mask<D>;

// The two rays at the distances of one vector of pixels, as pointVoltage forms them but for
// the roundings of the vector arithmetic.
struct Rays {
    V direct;        // magnitude of the direct ray, with its pattern
    V reflected;     // magnitude of the reflected ray, with reflection factor and pattern
    V cosPhase;      // cosine of the phase between them, half turn included
    V directBare;    // the direct ray without its pattern
    V reflectedBare; // the reflected ray without its pattern and reflection factor
    M doubtful;      // where the grazing angle or the phase leave the choice to pointVoltage
    // How far the cosine of the phase can lie from pointVoltage's beyond the cosines' own
    // roundings: there the phase of Fresnel's reflection is added to a rounded phase.
    V phaseSlack;
};

// Fresnel's reflection at sines of the grazing angle sinPsi: the reflected ray times |Γ| and
// the roughness factor, and the cosine of the phase turned by arg Γ, as
// cos φ·Re Γ/|Γ| − sin φ·Im Γ/|Γ|. εc − cos²ψ is formed as εc − 1 + sin²ψ, whose real part
// adds two terms of one sign, so that Γ keeps its digits at grazing incidence as well.
HWY_INLINE void reflectOffFresnelGround(const D d, const detail::VoltageRow& row, const V sinPsi,
                                        const V phase, V& reflected, V& cosPhase) {
    const V zero = hn::Zero(d);
    const V one = hn::Set(d, 1.0);
    const V half = hn::Set(d, 0.5);
    const V zReal = hn::Add(hn::Set(d, row.permittivity - 1.0), hn::Mul(sinPsi, sinPsi));
    const V zImag = hn::Set(d, -row.conductivityTerm);
    // The principal square root; its real part is positive, as the real part of z is.
    const V zSize = hn::Sqrt(hn::Add(hn::Mul(zReal, zReal), hn::Mul(zImag, zImag)));
    const V rootReal = hn::Sqrt(hn::Mul(hn::Add(zSize, zReal), half));
    const V rootImag = hn::Div(zImag, hn::Add(rootReal, rootReal));
    const V nearReal = row.horizontal ? sinPsi : hn::Mul(hn::Set(d, row.permittivity), sinPsi);
    const V nearImag = row.horizontal ? zero : hn::Mul(zImag, sinPsi);
    const V numReal = hn::Sub(nearReal, rootReal);
    const V numImag = hn::Sub(nearImag, rootImag);
    const V denReal = hn::Add(nearReal, rootReal);
    const V denImag = hn::Add(nearImag, rootImag);
    const V denSquared = hn::Add(hn::Mul(denReal, denReal), hn::Mul(denImag, denImag));
    const V gammaReal =
        hn::Div(hn::Add(hn::Mul(numReal, denReal), hn::Mul(numImag, denImag)), denSquared);
    const V gammaImag =
        hn::Div(hn::Sub(hn::Mul(numImag, denReal), hn::Mul(numReal, denImag)), denSquared);
    const V gammaSize =
        hn::Sqrt(hn::Add(hn::Mul(gammaReal, gammaReal), hn::Mul(gammaImag, gammaImag)));
    // Where Γ is 0 the reflected ray is too, and its phase does not matter.
    const auto none = hn::Eq(gammaSize, zero);
    const V inverseSize = hn::IfThenElse(none, zero, hn::Div(one, gammaSize));
    const V cosTurn = hn::IfThenElse(none, one, hn::Mul(gammaReal, inverseSize));
    const V sinTurn = hn::Mul(gammaImag, inverseSize);
    cosPhase = hn::Sub(hn::Mul(hn::Cos(d, phase), cosTurn), hn::Mul(hn::Sin(d, phase), sinTurn));
    V factor = gammaSize;
    if (row.roughnessPerSine > 0) {
        const V x = hn::Mul(hn::Set(d, row.roughnessPerSine), sinPsi);
        factor = hn::Mul(factor, hn::Exp(d, hn::Mul(hn::Set(d, -8.0), hn::Mul(x, x))));
    }
    reflected = hn::Mul(reflected, factor);
}

// The reflected ray: its reflection factor from the grazing angle, its pattern and the phase
// between the rays, with the half turn below 20 degrees.
HWY_INLINE void reflectRay(const D d, const detail::VoltageRow& row, const V distance,
                           const V directPath, const V reflectedPath, const V reflectedInverse,
                           Rays& rays) {
    constexpr double kPi = std::numbers::pi;
    const V one = hn::Set(d, 1.0);
    const V two = hn::Set(d, 2.0);
    const V pi = hn::Set(d, kPi);
    // The grazing angle chooses the reflection factor and the phase's half turn at 20 degrees:
    // any angle this close to it is left to pointVoltage.
    const V grazingLimit = hn::Set(d, 20.0);
    const V grazingMargin = hn::Set(d, 1e-10);
    // Highway's cosine is accurate to this phase.
    const V phaseLimit = hn::Set(d, 39000.0);

    // The phase exactly as pointVoltage forms it, so that only the cosines differ.
    V phase = hn::Mul(
        hn::Mul(hn::Div(hn::Sub(directPath, reflectedPath), hn::Set(d, row.wavelength)), two), pi);
    if (row.fresnel) {
        V reflected = rays.reflectedBare;
        reflectOffFresnelGround(d, row, hn::Div(hn::Set(d, row.above), reflectedPath), phase,
                                reflected, rays.cosPhase);
        if (!row.isotropic) {
            const V pattern = hn::Add(hn::Mul(distance, hn::Set(d, row.cosTilt)),
                                      hn::Set(d, row.above * row.sinTilt));
            reflected = hn::Mul(hn::Mul(reflected, reflectedInverse), pattern);
        }
        rays.reflected = hn::Abs(reflected);
        // pointVoltage rounds φ + arg Γ, by up to half a unit in the last place of |φ| + π.
        constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
        rays.phaseSlack = hn::Mul(hn::Add(hn::Abs(phase), hn::Set(d, 4.0)), hn::Set(d, kEpsilon));
        rays.doubtful = hn::Gt(hn::Abs(phase), phaseLimit);
        return;
    }
    // The grazing angle in degrees, as pointVoltage forms it from the arctangent.
    const V grazing = hn::Mul(hn::Abs(hn::Atan(d, hn::Div(hn::Set(d, row.above), distance))),
                              hn::Set(d, 180.0 / kPi));
    const auto shallow = hn::Lt(grazing, grazingLimit);
    const V shallowFactor = hn::Add(hn::Sub(hn::Mul(hn::Mul(hn::Set(d, 0.002), grazing), grazing),
                                            hn::Mul(hn::Set(d, 0.09), grazing)),
                                    one);
    const V steepFactor = hn::Sub(hn::Add(hn::Mul(hn::Mul(hn::Set(d, -0.000125), grazing), grazing),
                                          hn::Mul(hn::Set(d, 0.0199), grazing)),
                                  hn::Set(d, 0.348));
    V reflected = hn::Mul(rays.reflectedBare, hn::IfThenElse(shallow, shallowFactor, steepFactor));
    if (!row.isotropic) {
        const V pattern = hn::Add(hn::Mul(distance, hn::Set(d, row.cosTilt)),
                                  hn::Set(d, row.above * row.sinTilt));
        reflected = hn::Mul(hn::Mul(reflected, reflectedInverse), pattern);
    }
    rays.reflected = hn::Abs(reflected);
    phase = hn::IfThenElse(shallow, hn::Add(phase, pi), phase);
    rays.cosPhase = hn::Cos(d, phase);
    rays.doubtful = hn::Or(hn::Lt(hn::Abs(hn::Sub(grazing, grazingLimit)), grazingMargin),
                           hn::Gt(hn::Abs(phase), phaseLimit));
}

// The rays at these distances along the row.
HWY_INLINE Rays raysAt(const D d, const detail::VoltageRow& row, const V distance) {
    const V zero = hn::Zero(d);
    const V distanceSquared = hn::Mul(distance, distance);
    const V directPath = hn::Sqrt(hn::Add(hn::Set(d, row.belowSquared), distanceSquared));
    const V reflectedPath = hn::Sqrt(hn::Add(hn::Set(d, row.aboveSquared), distanceSquared));
    const V bothInverse = hn::Div(hn::Set(d, 1.0), hn::Mul(directPath, reflectedPath));
    const V directInverse = hn::Mul(reflectedPath, bothInverse);
    const V reflectedInverse = hn::Mul(directPath, bothInverse);

    Rays rays{zero, zero, zero, zero, zero, hn::Lt(zero, zero), zero};
    rays.directBare = hn::Mul(hn::Set(d, row.directFactor), directInverse);
    rays.reflectedBare = hn::Mul(hn::Set(d, row.reflectedFactor), reflectedInverse);
    V direct = rays.directBare;
    if (!row.isotropic) {
        const V pattern = hn::Sub(hn::Mul(distance, hn::Set(d, row.cosTilt)),
                                  hn::Set(d, row.below * row.sinTilt));
        direct = hn::Mul(hn::Mul(direct, directInverse), pattern);
    }
    rays.direct = hn::Abs(direct);
    if (row.groundOn) {
        reflectRay(d, row, distance, directPath, reflectedPath, reflectedInverse, rays);
    }
    return rays;
}

// The class code of the rays' sum where it is sure for every voltage pointVoltage's sum could
// give, NaN elsewhere.
HWY_INLINE V classCode(const D d, const detail::VoltageRow& row, const Rays& rays) {
    constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
    const V zero = hn::Zero(d);
    const V two = hn::Set(d, 2.0);
    const V undecided = hn::Set(d, std::numeric_limits<double>::quiet_NaN());
    // How far the two cosines of the phase, and the roundings of the two sums of the rays, may
    // lie apart, relative to the square of the rays' largest sum.
    const V sumAllowance = hn::Set(d, 128 * kEpsilon);
    // The classes are told apart on the square of the voltage (in uV^2), which saves the square
    // roots of the sum's bounds. These factors widen the bounds by more than the roundings of the
    // square roots, of the factor to microvolts and of the classes' own bounds.
    const V squaredMicrovolts = hn::Set(d, 1e12);
    const V weakSquared = hn::Set(d, kWeakMicrovolts * kWeakMicrovolts);
    const V bandSquared = hn::Set(d, kBandMicrovolts * kBandMicrovolts);
    const V half = hn::Set(d, 0.5);
    const V microvoltsPerColour = hn::Set(d, 1 / 2.56);

    const V direct = rays.direct;
    const V reflected = rays.reflected;
    const V sum = hn::Add(hn::Add(hn::Mul(direct, direct), hn::Mul(reflected, reflected)),
                          hn::Mul(hn::Mul(hn::Mul(two, direct), reflected), rays.cosPhase));
    // How far pointVoltage's sum can lie from this one.
    const V rayError =
        hn::Add(hn::Mul(hn::Abs(rays.directBare), hn::Set(d, row.directAllowance)),
                hn::Mul(hn::Abs(rays.reflectedBare), hn::Set(d, row.reflectedAllowance)));
    const V largest = hn::Add(hn::Add(direct, reflected), rayError);
    V sumError = hn::Add(hn::Mul(hn::Mul(two, largest), rayError),
                         hn::Mul(hn::Mul(largest, largest), sumAllowance));
    if (row.fresnel) {
        sumError =
            hn::Add(sumError, hn::Mul(hn::Mul(hn::Mul(two, largest), largest), rays.phaseSlack));
    }
    const V magnitude = hn::Abs(sum);
    // The squares of pointVoltage's voltage lie strictly between these two.
    const V lowest =
        hn::Mul(hn::Mul(hn::Max(hn::Sub(magnitude, sumError), zero), squaredMicrovolts),
                hn::Set(d, 1 - 64 * kEpsilon));
    const V highest = hn::Mul(hn::Mul(hn::Add(magnitude, sumError), squaredMicrovolts),
                              hn::Set(d, 1 + 64 * kEpsilon));
    // The colour value of this sum, and the squares of the voltages where it would change.
    const V colour =
        hn::Round(hn::Mul(hn::Mul(hn::Sqrt(magnitude), hn::Set(d, 1e6)), hn::Set(d, 2.56)));
    const V colourFrom = hn::Mul(hn::Sub(colour, half), microvoltsPerColour);
    const V colourTo = hn::Mul(hn::Add(colour, half), microvoltsPerColour);
    // The colour value is only sure to be an exact double well below 2^52 (10^15 uV, squared).
    const V colourLimit = hn::Set(d, 1e30);
    const auto yellow = hn::Lt(highest, weakSquared);
    const auto white = hn::And(hn::Le(weakSquared, lowest), hn::Lt(highest, bandSquared));
    const auto banded = hn::And(
        hn::And(hn::Le(bandSquared, lowest), hn::Lt(hn::Mul(colourFrom, colourFrom), lowest)),
        hn::And(hn::Lt(highest, hn::Mul(colourTo, colourTo)), hn::Lt(highest, colourLimit)));
    V code = hn::IfThenElse(banded, colour, undecided);
    code = hn::IfThenElse(white, hn::Set(d, detail::kWhiteCode), code);
    code = hn::IfThenElse(yellow, hn::Set(d, detail::kYellowCode), code);

    // pointVoltage sums rays outside these bounds in extended precision.
    const V stronger = hn::Max(direct, reflected);
    auto sure = hn::Gt(hn::Sub(stronger, rayError), hn::Set(d, 1e-139));
    sure = hn::And(sure, hn::Lt(hn::Add(stronger, rayError), hn::Set(d, 1e139)));
    sure = hn::AndNot(rays.doubtful, sure);
    return hn::IfThenElse(sure, code, undecided);
}

// Writes the class code of the pixels [xBegin, xEnd) of one row into codes[xBegin, xEnd); codes
// must have room for whole vectors past xEnd. xBegin is at least 1: distance 0 is the point
// model's.
void classifyVoltageRow(const detail::VoltageRow& row, int xBegin, int xEnd, double* codes) {
    const D d;
    const V metresPerPixel = hn::Set(d, row.metresPerPixel);
    const auto lanes = static_cast<int>(hn::Lanes(d));
    for (int x = xBegin; x < xEnd; x += lanes) {
        const V distance = hn::Mul(hn::Iota(d, static_cast<double>(x)), metresPerPixel);
        hn::StoreU(classCode(d, row, raysAt(d, row, distance)), d, codes + x);
    }
}

} // namespace tamvela::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace tamvela {

HWY_EXPORT(classifyVoltageRow);

namespace {

constexpr double kPi = std::numbers::pi;
constexpr long double kPiL = std::numbers::pi_v<long double>;

// Doubles past a row's last pixel that the kernel may write: more than a vector of any target.
constexpr std::size_t kVectorRoom = 64;

// Whether the vector rows take the scenario's ground: the curve, or a valid Fresnel ground whose
// εc stays in the double arithmetic of pointVoltage's reflection.
bool vectorGround(const Scenario& s) {
    if (s.groundKind == GroundKind::Curve) {
        return true;
    }
    constexpr double kOrdinaryPermittivity = 1e100;
    const double conductivityTerm = 60.0 * s.groundConductivitySPerM * s.lambda;
    return s.groundKind == GroundKind::Fresnel && std::isfinite(s.groundPermittivity) &&
           s.groundPermittivity >= 1.0 && s.groundPermittivity < kOrdinaryPermittivity &&
           std::isfinite(s.groundConductivitySPerM) && s.groundConductivitySPerM >= 0.0 &&
           conductivityTerm < kOrdinaryPermittivity && s.lambda > 0 &&
           (s.polarisation == Polarisation::Vertical ||
            s.polarisation == Polarisation::Horizontal) &&
           std::isfinite(s.roughnessM) && s.roughnessM >= 0.0;
}

// Which settings the vector rows take: those with which pointVoltage can fail nowhere but in the
// colour rule, and works in double throughout but for the sum of rays outside ordinary
// magnitudes (which the rows leave to it). power is what the rays' square roots take, and
// toVolts the factor after them, for the model's receiver or Friis'.
bool vectorScenario(const Scenario& s, double& power, double& toVolts) {
    if (!vectorGround(s) || !finiteScenario(s) || !ordinaryGeometry(s)) {
        return false;
    }
    if (s.receiverKind == ReceiverKind::Friis) {
        if (!std::isfinite(s.rxGainDbi) || !std::isfinite(s.rxLossesDb) || s.rxLossesDb < 0 ||
            std::fabs(s.rxGainDbi - s.rxLossesDb) > 1000) {
            return false; // pointVoltage raises, or its factor leaves ordinary magnitudes
        }
        power = rayPower<double>(s, receiverFactor(s.rxGainDbi, s.rxLossesDb));
    } else if (s.receiverKind == ReceiverKind::Model) {
        power = rayPower<double>(s, 1.0);
    } else {
        return false;
    }
    toVolts = rayVoltsPerRootPower<double>(s);
    return power > 1 / kOrdinaryPower && power < kOrdinaryPower;
}

// The colour of a pixel whose class code the vector row settled.
QRgb rgbOfCode(double code) {
    if (code == detail::kYellowCode) {
        return detail::rgbOfBgr(detail::kYellow);
    }
    if (code == detail::kWhiteCode) {
        return detail::rgbOfBgr(detail::kWhite);
    }
    const auto colour = static_cast<std::int64_t>(code);
    return detail::rgbOfBgr(static_cast<std::int32_t>(static_cast<std::uint32_t>(colour)));
}

// The pixel of a voltage the point model gave at (x, y), taken into the readings where there are
// any. Raises what mapPixelRgb raises.
QRgb readPixel(double voltage, int x, int y, int width, MapReadings* readings) {
    if (readings == nullptr) {
        return mapPixelRgb(voltage);
    }
    const std::int32_t colour = pixelColour(voltage);
    auto& rowBand = readings->rowBands[static_cast<std::size_t>(y)];
    const std::int32_t band = shownBand(colour);
    if (band > rowBand && !leftOut(*readings, x, y)) {
        rowBand = band;
    }
    if (readings->thresholdMicrovolts) {
        readings->thresholdHolds[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)] =
            voltage >= *readings->thresholdMicrovolts ? 1 : 0;
    }
    return displayRgb(colour);
}

// Whether the voltage of a pixel of this settled class code is at least threshold: 1 or 0 where
// the code settles it, -1 where the point model must. A band pixel's voltage lies strictly
// between those where its colour value changes, a white one's between 2 and 10 uV, a yellow
// one's below 2 uV; the margin keeps the answer clear of these bounds' roundings.
int holdsOfCode(double code, double threshold) {
    constexpr double kMargin = 1 + 1e-9;
    double from = 0;
    double to = kWeakMicrovolts;
    if (code == detail::kWhiteCode) {
        from = kWeakMicrovolts;
        to = kBandMicrovolts;
    } else if (code != detail::kYellowCode) {
        from = (code - 0.5) * (1 / 2.56);
        to = (code + 0.5) * (1 / 2.56);
    }
    if (threshold * kMargin <= from) {
        return 1;
    }
    if (threshold >= to * kMargin) {
        return 0;
    }
    return -1;
}

// Takes one row's settled class codes into the readings: the threshold's mask where the codes
// settle it (the pixels they leave go to undecided), and the row's highest band without the
// left-out pixels. The codes of those are overwritten.
void readRow(MapReadings& readings, std::vector<double>& codes, int y, int width,
             std::vector<std::pair<int, int>>& undecided) {
    if (readings.thresholdMicrovolts) {
        const double threshold = *readings.thresholdMicrovolts;
        std::uint8_t* const holds = readings.thresholdHolds.data() +
                                    static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            const double code = codes[static_cast<std::size_t>(x)];
            if (std::isnan(code)) {
                continue; // the point model gives this pixel's colour and mask together
            }
            const int settled = holdsOfCode(code, threshold);
            if (settled < 0) {
                undecided.emplace_back(x, y);
            } else {
                holds[x] = static_cast<std::uint8_t>(settled);
            }
        }
    }
    const auto [first, last] =
        std::equal_range(readings.leftOut.begin(), readings.leftOut.end(), QPoint(0, y),
                         [](const QPoint& p, const QPoint& q) { return p.y() < q.y(); });
    for (auto p = first; p != last; ++p) {
        if (p->x() >= 0 && p->x() < width) {
            codes[static_cast<std::size_t>(p->x())] = detail::kYellowCode;
        }
    }
    std::int32_t highest = readings.rowBands[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
        const double code = codes[static_cast<std::size_t>(x)];
        if (code >= 0) {
            const auto colour = static_cast<std::int32_t>(
                static_cast<std::uint32_t>(static_cast<std::int64_t>(code)));
            highest = std::max(highest, shownBand(colour));
        }
    }
    readings.rowBands[static_cast<std::size_t>(y)] = highest;
}

// The rows of the image with every pixel from pointVoltage, in the render's order: for settings
// the vector rows do not take, and for maps whose distances or heights overflow somewhere.
void renderRowsByPoint(QImage& image, std::int32_t metresPerPixel, const Scenario& scenario,
                       int rowBegin, int rowEnd, std::int64_t rowsBelow, MapReadings* readings) {
    QRgb* const pixels = detail::mapPixels(image);
    detail::clearUpperVectorState();
    const auto stride = static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4);
    const std::int64_t rowsAboveTop = image.height() + rowsBelow;
    for (int x = 0; x < image.width(); ++x) {
        const std::int32_t a = distanceAtColumn(x, metresPerPixel);
        for (int y = rowEnd - 1; y >= rowBegin; --y) {
            const auto b = narrowOrOverflow<std::int32_t>((rowsAboveTop - y) * metresPerPixel);
            pixels[static_cast<std::ptrdiff_t>(y) * stride + x] =
                readPixel(pointVoltage(scenario, a, b), x, y, image.width(), readings);
        }
    }
}

// What pointVoltage works out once per point and the rows once per map: everything of a row
// but its height, from the ray power and the factor after its root (vectorScenario).
detail::VoltageRow voltageRowFor(const Scenario& scenario, std::int32_t metresPerPixel,
                                 double power, double toVolts) {
    constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
    const double tilt = scenario.tiltDeg * kPi / 180.0;
    const double amplitude = std::sqrt(power) * toVolts;
    double reflectedAmplitude = amplitude;
    if (scenario.reflectivityPct != 100) {
        reflectedAmplitude =
            storeDouble(scenario.reflectivityPct * static_cast<long double>(amplitude) / 100);
    }
    // The pattern's error grows with the tilt's rounding; the reflection factor's with that of
    // the grazing angle, its slope and its polynomial's roundings.
    const double patternAllowance = (64 + 4 * std::fabs(tilt)) * kEpsilon;
    detail::VoltageRow row{};
    row.metresPerPixel = metresPerPixel;
    row.wavelength = scenario.lambda;
    row.cosTilt = std::cos(tilt);
    row.sinTilt = std::sin(tilt);
    row.directFactor = scenario.echoOnly ? 0.0 : amplitude;
    row.reflectedFactor = scenario.groundOn ? reflectedAmplitude : 0.0;
    row.directAllowance = patternAllowance;
    row.reflectedAllowance = patternAllowance + 512 * kEpsilon;
    row.isotropic = scenario.isotropic;
    row.groundOn = scenario.groundOn;
    row.fresnel = scenario.groundKind == GroundKind::Fresnel;
    if (row.fresnel) {
        // As pointVoltage forms εc's imaginary part, in long double.
        row.conductivityTerm = static_cast<double>(60.0L * scenario.groundConductivitySPerM *
                                                   static_cast<long double>(scenario.lambda));
        row.permittivity = scenario.groundPermittivity;
        row.horizontal = scenario.polarisation == Polarisation::Horizontal;
        row.roughnessPerSine = kPi * scenario.roughnessM / scenario.lambda;
        // |Γ| and the roughness factor, both at most 1, differ from pointVoltage's by roundings
        // of a few units in the last place each: Γ's quotient keeps its digits (see
        // reflectOffFresnelGround), and the roughness factor's error is at most its exponent's
        // relative error times q·exp(−q) ≤ 1/e.
        row.reflectedAllowance = patternAllowance + 1024 * kEpsilon;
    }
    return row;
}

// The pixels the vector rows left, from pointVoltage in the render's order, so that the first to
// fail is the one that fails first there; then the threshold of those whose colour was settled
// but not whether they reach it.
void evaluateByPoint(QImage& image, std::int32_t metresPerPixel, const Scenario& scenario,
                     std::int64_t rowsAboveTop, std::vector<std::pair<int, int>>& undecided,
                     const std::vector<std::pair<int, int>>& thresholdUndecided,
                     MapReadings* readings) {
    QRgb* const pixels = detail::mapPixels(image);
    const auto stride = static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4);
    const int width = image.width();
    std::sort(undecided.begin(), undecided.end(), [](const auto& p, const auto& q) {
        return p.first != q.first ? p.first < q.first : p.second > q.second;
    });
    detail::clearUpperVectorState();
    for (const auto& [x, y] : undecided) {
        const auto a = static_cast<std::int32_t>(static_cast<std::int64_t>(x) * metresPerPixel);
        const auto b = static_cast<std::int32_t>((rowsAboveTop - y) * metresPerPixel);
        pixels[static_cast<std::ptrdiff_t>(y) * stride + x] =
            readPixel(pointVoltage(scenario, a, b), x, y, width, readings);
    }
    // These points cannot fail: the colours of all of them are settled.
    for (const auto& [x, y] : thresholdUndecided) {
        const auto a = static_cast<std::int32_t>(static_cast<std::int64_t>(x) * metresPerPixel);
        const auto b = static_cast<std::int32_t>((rowsAboveTop - y) * metresPerPixel);
        readings->thresholdHolds[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)] =
            pointVoltage(scenario, a, b) >= *readings->thresholdMicrovolts ? 1 : 0;
    }
}

} // namespace

void renderVoltageMapRows(QImage& image, std::int32_t metresPerPixel, const Scenario& scenario,
                          int rowBegin, int rowEnd, int rowsBelow, MapReadings* readings) {
    const int width = image.width();
    const int height = image.height();
    rowBegin = std::clamp(rowBegin, 0, height);
    rowEnd = std::clamp(rowEnd, rowBegin, height);
    if (rowBegin == rowEnd || width <= 0) {
        return;
    }
    const std::int64_t rowsAboveTop = static_cast<std::int64_t>(height) + rowsBelow;
    // Heights fall from the top row of the range to its bottom row, distances grow to the right:
    // where the ends fit, every point does.
    const auto fits = [metresPerPixel](std::int64_t count) {
        return std::in_range<std::int32_t>(count * metresPerPixel);
    };
    double power = 0;
    double toVolts = 0;
    if (metresPerPixel <= 0 || rowsBelow < 0 || !fits(width - 1) ||
        !fits(rowsAboveTop - rowBegin) || !fits(rowsAboveTop - (rowEnd - 1)) ||
        !vectorScenario(scenario, power, toVolts)) {
        renderRowsByPoint(image, metresPerPixel, scenario, rowBegin, rowEnd, rowsBelow, readings);
        return;
    }
    QRgb* const pixels = detail::mapPixels(image);
    const auto stride = static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4);

    detail::VoltageRow row = voltageRowFor(scenario, metresPerPixel, power, toVolts);

    // Whole vectors past the last pixel: the kernel writes them, nobody reads them.
    std::vector<double> codes(static_cast<std::size_t>(width) + kVectorRoom);
    // The pixels the vectors left, with their row; evaluated afterwards in the render's order,
    // so that the first to fail is the one that fails first there.
    std::vector<std::pair<int, int>> undecided;
    // The pixels whose colour the vectors settled but not whether they reach the threshold.
    std::vector<std::pair<int, int>> thresholdUndecided;
    const auto classifyRow = HWY_DYNAMIC_DISPATCH(classifyVoltageRow);
    for (int y = rowBegin; y < rowEnd; ++y) {
        const double b = static_cast<double>((rowsAboveTop - y) * metresPerPixel);
        row.below = b - scenario.txHeight;
        row.above = b + scenario.txHeight;
        row.belowSquared = row.below * row.below;
        row.aboveSquared = row.above * row.above;
        QRgb* const line = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        // Distance 0, where the elevations stand at their limits, is the point model's.
        codes[0] = std::numeric_limits<double>::quiet_NaN();
        if (width > 1) {
            classifyRow(row, 1, width, codes.data());
        }
        for (int x = 0; x < width; ++x) {
            const double code = codes[static_cast<std::size_t>(x)];
            if (std::isnan(code)) {
                undecided.emplace_back(x, y);
            } else {
                line[x] = rgbOfCode(code);
            }
        }
        if (readings != nullptr) {
            readRow(*readings, codes, y, width, thresholdUndecided);
        }
    }
    if (undecided.empty() && thresholdUndecided.empty()) {
        return;
    }
    evaluateByPoint(image, metresPerPixel, scenario, rowsAboveTop, undecided, thresholdUndecided,
                    readings);
}

void renderVoltageMapInRowBlocks(QImage& image, std::int32_t metresPerPixel,
                                 const Scenario& scenario, unsigned threads,
                                 const std::function<void(int rows)>& rowsDone,
                                 MapReadings* readings) {
    if (readings != nullptr) {
        prepareMapReadings(*readings, image.size());
    }
    renderInRowBlocks(image, threads, rowsDone, [&](int first, int end) {
        renderVoltageMapRows(image, metresPerPixel, scenario, first, end, 0, readings);
    });
}

} // namespace tamvela

#endif // HWY_ONCE
