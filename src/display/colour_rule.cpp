#include "colour_rule.h"

#include "model/checked_math.h"

#include <cmath>

namespace tamvela {

namespace {

// Below this magnitude llrint cannot overflow, so the checked rounding is only needed for
// the rare huge voltage. Both round ties to even in the default rounding mode.
constexpr long double kSafeRoundLimit = 4611686018427387904.0L; // 2^62

constexpr std::int32_t kYellow = 0x00FFFF;
constexpr std::int32_t kWhite = 0xFFFFFF;

} // namespace

std::int64_t colourValue(double voltageMicrovolts) {
    const long double c = static_cast<long double>(voltageMicrovolts) / 100 * 256;
    if (c < kSafeRoundLimit && c > -kSafeRoundLimit) {
        return std::llrint(c);
    }
    return roundToInt64(c);
}

std::int32_t pixelColour(double voltageMicrovolts) {
    // The colour value is worked out first, so that a voltage whose value cannot be
    // rounded fails the same way whatever class it would fall into.
    const std::int64_t c = colourValue(voltageMicrovolts);
    if (voltageMicrovolts < 2.0) {
        return kYellow;
    }
    if (voltageMicrovolts < 10.0) {
        return kWhite;
    }
    // Modular conversion (well defined since C++20): the low 32 bits, as the pixel takes them.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(c));
}

QRgb displayRgb(std::int32_t colourValue) {
    const auto v = static_cast<std::uint32_t>(colourValue);
    return qRgb(static_cast<int>(v & 0xFFU), static_cast<int>((v >> 8) & 0xFFU),
                static_cast<int>((v >> 16) & 0xFFU));
}

} // namespace tamvela
