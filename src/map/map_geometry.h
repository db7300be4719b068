#pragma once

#include <cstdint>

namespace tamvela {

// Whole metres of horizontal distance that pixel column x stands for.
std::int32_t distanceAtColumn(int x, std::int32_t metresPerPixel);

// Whole metres of height that pixel row y (0 at the top) of an image imageHeight rows high
// stands for: the bottom row is one pixel's worth above the ground.
std::int32_t heightAtRow(int y, int imageHeight, std::int32_t metresPerPixel);

} // namespace tamvela
