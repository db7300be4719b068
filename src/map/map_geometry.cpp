#include "map_geometry.h"

#include "model/checked_math.h"

namespace tamvela {

std::int32_t distanceAtColumn(int x, std::int32_t metresPerPixel) {
    return narrowOrOverflow<std::int32_t>(static_cast<std::int64_t>(x) * metresPerPixel);
}

std::int32_t heightAtRow(int y, int imageHeight, std::int32_t metresPerPixel) {
    // |imageHeight - y| < 2^32 and |metresPerPixel| <= 2^31, so the 64-bit product cannot overflow.
    const std::int64_t rowsAboveGround = static_cast<std::int64_t>(imageHeight) - y;
    return narrowOrOverflow<std::int32_t>(rowsAboveGround * metresPerPixel);
}

} // namespace tamvela
