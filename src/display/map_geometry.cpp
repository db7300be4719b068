#include "map_geometry.h"

#include "model/error.h"

#include <limits>

namespace tamvela {

namespace {

std::int32_t checkedInt32(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max() ||
        value < std::numeric_limits<std::int32_t>::min()) {
        throwOverflow();
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

std::int32_t distanceAtColumn(int x, std::int32_t massstab) {
    return checkedInt32(static_cast<std::int64_t>(x) * massstab);
}

std::int32_t heightAtRow(int y, int imageHeight, std::int32_t massstab) {
    // |imageHeight - y| < 2^32 and |massstab| <= 2^31, so the 64-bit product cannot overflow.
    const std::int64_t rowsAboveGround = static_cast<std::int64_t>(imageHeight) - y;
    return checkedInt32(rowsAboveGround * massstab);
}

} // namespace tamvela
