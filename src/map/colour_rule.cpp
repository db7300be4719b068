#include "colour_rule.h"

#include "model/checked_math.h"

#include <algorithm>

namespace tamvela {

std::int64_t colourValue(double voltageMicrovolts) {
    std::int64_t colour = 0;
    if (detail::quickColourValue(voltageMicrovolts, colour)) {
        return colour;
    }
    return roundToInt64(static_cast<long double>(voltageMicrovolts) / 100 * 256);
}

std::int32_t pixelColour(double voltageMicrovolts) {
    // The colour value is worked out first, so that a voltage whose value cannot be
    // rounded fails the same way whatever class it would fall into.
    const std::int64_t colour = colourValue(voltageMicrovolts);
    return detail::classColour(voltageMicrovolts, colour);
}

QRgb displayRgb(std::int32_t colourValue) {
    return detail::rgbOfBgr(colourValue);
}

std::int32_t shownBand(std::int32_t colour) {
    static const auto lowestBandColour = static_cast<std::int32_t>(colourValue(kBandMicrovolts));
    const auto shown = static_cast<std::int32_t>(static_cast<std::uint32_t>(colour) & 0xFFFFFFU);
    if (shown == detail::kYellow || shown == detail::kWhite || shown < lowestBandColour) {
        return -1;
    }
    // One band spans the 256 values of the low byte.
    return shown / 256;
}

namespace detail {

QRgb checkedMapPixelRgb(double voltageMicrovolts) {
    return rgbOfBgr(pixelColour(voltageMicrovolts));
}

} // namespace detail

} // namespace tamvela
