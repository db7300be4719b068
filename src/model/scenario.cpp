/*
 * Translates slider positions and list indices into scenario values. Slider arithmetic is done in
 * 64 bits, so no int position can overflow it, while a list index outside its table gives no
 * value. The metres per pixel build on the map width and pass its missing value on.
 */
#include "scenario.h"

#include "bands.h"
#include "checked_math.h"

#include <algorithm>
#include <limits>

namespace tamvela {

double txHeightFromSlider(int maximum, int position) {
    return static_cast<double>(static_cast<long long>(maximum) - position) / 5.0;
}

namespace {

// Slider positions are small, but the rules are total: out-of-range results saturate.
std::int32_t saturate(long long value) {
    return static_cast<std::int32_t>(std::clamp<long long>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::int32_t tiltDegFromSlider(int position) {
    return saturate(position * 10LL);
}

std::int32_t reflectivityPctFromSlider(int position) {
    return saturate(100LL - position);
}

std::optional<double> bandWavelength(int itemIndex) {
    if (itemIndex < 0 || itemIndex >= kWindowBandCount) {
        return std::nullopt;
    }
    return kBands[static_cast<std::size_t>(itemIndex)].wavelengthM;
}

std::optional<std::int32_t> scaleWidthM(int itemIndex) {
    if (itemIndex < 0 || itemIndex >= static_cast<int>(kMapScales.size())) {
        return std::nullopt;
    }
    return kMapScales[static_cast<std::size_t>(itemIndex)].widthM;
}

std::optional<std::int32_t> metresPerPixelForScale(int itemIndex, int imageWidthPx) {
    const auto widthM = scaleWidthM(itemIndex);
    if (!widthM || imageWidthPx <= 0) {
        return std::nullopt;
    }
    // The divisor is at least 1, so the quotient is no larger in size than the width and fits 32
    // bits again.
    const auto perPixel = roundToInt64(static_cast<long double>(*widthM) / imageWidthPx);
    return static_cast<std::int32_t>(perPixel);
}

} // namespace tamvela
