#include "checked_math.h"

#include "error.h"

#include <cmath>
#include <limits>

namespace tamvela {

double storeDouble(long double value) {
    if (std::isnan(value)) {
        throwInvalidOperation();
    }
    constexpr auto kMax = static_cast<long double>(std::numeric_limits<double>::max());
    if (value > kMax || value < -kMax) {
        // Values just above the largest double that still round down to it are fine.
        const double rounded = static_cast<double>(value);
        if (std::isinf(rounded)) {
            throwOverflow();
        }
        return rounded;
    }
    return static_cast<double>(value);
}

std::int64_t roundToInt64(long double value) {
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr long double kLimit = 9223372036854775808.0L;
    if (std::isnan(value)) {
        throwInvalidOperation();
    }
    // Ties to even is the default rounding mode, which nothing in this program changes.
    const long double rounded = std::nearbyint(value);
    if (rounded >= kLimit || rounded < -kLimit) {
        throwInvalidOperation();
    }
    return static_cast<std::int64_t>(rounded);
}

} // namespace tamvela
