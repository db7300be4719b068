#pragma once

#include "model/language.h"

#include <QRgb>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tamvela {

// The rule's classes: yellow below kWeakMicrovolts, white below kBandMicrovolts, and from
// there bands of kBandWidthMicrovolts, each running once through the colour value's low byte.
inline constexpr double kWeakMicrovolts = 2.0;
inline constexpr double kBandMicrovolts = 10.0;
inline constexpr double kBandWidthMicrovolts = 100.0;
// Where a pixel's class changes: the limits a reading must not be rounded across.
inline constexpr double kColourStepsMicrovolts[] = {kWeakMicrovolts, kBandMicrovolts};

// The rule in words, from its constants, for every text that explains the colours.
enum class ColourClass {
    noLink, // yellow: "below 2 µV"
    weak,   // white: "2 to 10 µV: weak"
    bands,  // the bands: "from 10 µV: bands of 100 µV"
};
std::string colourClassText(ColourClass colourClass, Language language);

// A voltage of the rule as a level's label: "10 µV"; and with its dBµV: "10 µV = 20 dBµV".
std::string colourStepText(double microvolts);
std::string colourStepLevelText(double microvolts);

// The rule as --help tells it, in lines of at most 80 characters.
std::string colourRuleHelp();

// text with the rule's voltages in uV in place of "{weak}", "{band}" and "{bandWidth}", so
// that a text written around the rule (the window's help) states its values.
std::string withColourRuleValues(std::string text);

// Colour value c of a voltage: U / 100 * 256 worked out in extended precision, rounded to
// the nearest integer (ties to even) as a signed 64-bit integer. A value that does not fit
// raises the invalid-operation error.
std::int64_t colourValue(double voltageMicrovolts);

// Final colour value 0x00BBGGRR of a map pixel: yellow below 2 uV, white below 10 uV,
// otherwise the low 32 bits of colourValue. Raises what colourValue raises.
std::int32_t pixelColour(double voltageMicrovolts);

// The RGB the screen shows for a colour value 0x00BBGGRR. Only the low 24 bits count: the
// values above 0xFFFFFF and the negative ones, which only voltages above about 6.5 million uV
// give, thus go on with the same bands instead of turning into system colours.
QRgb displayRgb(std::int32_t colourValue);

namespace detail {

inline constexpr std::int32_t kYellow = 0x00FFFF;
inline constexpr std::int32_t kWhite = 0xFFFFFF;

// The colour value from a double product U * 2.56, where that is sure to equal the extended
// definition; false for negative, huge or NaN voltages and for the rare ones whose product
// lies within a hair of a half, which need the extended path. The map asks for a colour
// once per pixel, and the extended division and rounding call would cost a sixth of a redraw.
inline bool quickColourValue(double voltageMicrovolts, std::int64_t& colour) {
    // Below this voltage U * 2.56 stays far under 2^52, where double holds every integer.
    constexpr double kQuickLimit = 1e15;
    constexpr double kTwoPow52 = 4503599627370496.0;
    // U * 2.56 in double is within 2^-52 of the exact product relative to its size, the
    // extended quotient within 2^-64; a product further than this from a half cannot round
    // differently.
    constexpr double kTieMargin = 1.0 / 1125899906842624.0; // 2^-50
    if (!(voltageMicrovolts >= 0.0 && voltageMicrovolts < kQuickLimit)) {
        return false;
    }
    const double scaled = voltageMicrovolts * 2.56;
    // Adding and taking away 2^52 rounds to an integer, ties to even, in the default mode.
    const double nearest = (scaled + kTwoPow52) - kTwoPow52;
    if (0.5 - std::fabs(scaled - nearest) <= scaled * kTieMargin) {
        return false;
    }
    colour = static_cast<std::int64_t>(nearest);
    return true;
}

// The class rule on a colour value already worked out; the low 32 bits by modular
// conversion (well defined since C++20), as the pixel takes them.
// Written as selections rather than branches: neighbouring pixels change class often enough
// for mispredicted branches to show in a redraw.
inline std::int32_t classColour(double voltageMicrovolts, std::int64_t colour) {
    std::int32_t result = static_cast<std::int32_t>(static_cast<std::uint32_t>(colour));
    result = voltageMicrovolts < kBandMicrovolts ? kWhite : result;
    result = voltageMicrovolts < kWeakMicrovolts ? kYellow : result;
    return result;
}

inline QRgb rgbOfBgr(std::int32_t colourValue) {
    const auto v = static_cast<std::uint32_t>(colourValue);
    return qRgb(static_cast<int>(v & 0xFFU), static_cast<int>((v >> 8) & 0xFFU),
                static_cast<int>((v >> 16) & 0xFFU));
}

// displayRgb(pixelColour(U)) out of line, for the voltages the quick path leaves.
QRgb checkedMapPixelRgb(double voltageMicrovolts);

} // namespace detail

// displayRgb(pixelColour(U)): what the map shows for a voltage. Inline, as the render asks
// it for every pixel. Raises what pixelColour raises.
inline QRgb mapPixelRgb(double voltageMicrovolts) {
    std::int64_t colour = 0;
    if (detail::quickColourValue(voltageMicrovolts, colour)) {
        return detail::rgbOfBgr(detail::classColour(voltageMicrovolts, colour));
    }
    return detail::checkedMapPixelRgb(voltageMicrovolts);
}

// The band of 100 uV (0 for 10 to 100 uV, 1 for 100 to 200 uV, ...) that a map pixel of this
// final colour value (pixelColour's) shows on screen, read from the value's low 24 bits as
// displayRgb does; -1 for yellow, white and colours no voltage of 10 uV and more gives.
std::int32_t shownBand(std::int32_t colour);

} // namespace tamvela
