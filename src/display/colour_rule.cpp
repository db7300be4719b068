#include "colour_rule.h"

#include "model/checked_math.h"

#include <cmath>

namespace tamvela {

namespace {

constexpr std::int32_t kYellow = 0x00FFFF;
constexpr std::int32_t kWhite = 0xFFFFFF;

// Below this voltage U * 2.56 stays far under 2^52, where double still holds every integer.
constexpr double kFastLimit = 1e15;
constexpr double kTwoPow52 = 4503599627370496.0;
// U * 2.56 in double is within 2^-52 of the exact product relative to its size, the extended
// quotient within 2^-64; a double further than this from a half cannot round differently.
constexpr double kTieMargin = 1.0 / 1125899906842624.0; // 2^-50

// The definition: U / 100 * 256 in extended precision, rounded ties to even, checked.
std::int64_t extendedColourValue(double voltageMicrovolts) {
    return roundToInt64(static_cast<long double>(voltageMicrovolts) / 100 * 256);
}

// Inline within this file, so that the map's per-pixel call costs a single call.
inline std::int64_t colourValueInline(double voltageMicrovolts) {
    // The map asks this once per pixel, and the extended division and rounding call cost as
    // much as a sixth of a redraw. A double product gives the same integer whenever it is not
    // within a hair of a half; only those rare values take the extended path.
    if (voltageMicrovolts >= 0.0 && voltageMicrovolts < kFastLimit) {
        const double scaled = voltageMicrovolts * 2.56;
        // Adding and taking away 2^52 rounds to an integer, ties to even, in the default mode.
        const double nearest = (scaled + kTwoPow52) - kTwoPow52;
        const double distanceFromHalf = 0.5 - std::fabs(scaled - nearest);
        if (distanceFromHalf > scaled * kTieMargin) {
            return static_cast<std::int64_t>(nearest);
        }
    }
    return extendedColourValue(voltageMicrovolts);
}

inline std::int32_t pixelColourInline(double voltageMicrovolts) {
    // The colour value is worked out first, so that a voltage whose value cannot be
    // rounded fails the same way whatever class it would fall into.
    const std::int64_t c = colourValueInline(voltageMicrovolts);
    if (voltageMicrovolts < 2.0) {
        return kYellow;
    }
    if (voltageMicrovolts < 10.0) {
        return kWhite;
    }
    // Modular conversion (well defined since C++20): the low 32 bits, as the pixel takes them.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(c));
}

inline QRgb displayRgbInline(std::int32_t colourValue) {
    const auto v = static_cast<std::uint32_t>(colourValue);
    return qRgb(static_cast<int>(v & 0xFFU), static_cast<int>((v >> 8) & 0xFFU),
                static_cast<int>((v >> 16) & 0xFFU));
}

} // namespace

std::int64_t colourValue(double voltageMicrovolts) {
    return colourValueInline(voltageMicrovolts);
}

std::int32_t pixelColour(double voltageMicrovolts) {
    return pixelColourInline(voltageMicrovolts);
}

QRgb displayRgb(std::int32_t colourValue) {
    return displayRgbInline(colourValue);
}

QRgb mapPixelRgb(double voltageMicrovolts) {
    return displayRgbInline(pixelColourInline(voltageMicrovolts));
}

} // namespace tamvela
