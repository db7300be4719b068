#include "map_geometry.h"

#include "model/checked_math.h"

namespace tamvela {

std::int32_t distanceAtColumn(int x, std::int32_t massstab) {
    return narrowOrOverflow<std::int32_t>(static_cast<std::int64_t>(x) * massstab);
}

std::int32_t heightAtRow(int y, int imageHeight, std::int32_t massstab) {
    // |imageHeight - y| < 2^32 and |massstab| <= 2^31, so the 64-bit product cannot overflow.
    const std::int64_t rowsAboveGround = static_cast<std::int64_t>(imageHeight) - y;
    return narrowOrOverflow<std::int32_t>(rowsAboveGround * massstab);
}

} // namespace tamvela
