#pragma once

#include "map/map_geometry.h"
#include "support/row_blocks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tamvela {

// For every pixel of a map of width x height pixels at metresPerPixel, row by row from the top,
// whether eval(distanceM, heightM) there is at least thresholdMicrovolts: the pixels inside the
// receiver's reach. Runs on up to threads threads (0: every core); eval must be safe to call
// from several at once. Raises what eval raises.
template <class Eval>
std::vector<std::uint8_t> thresholdMask(int width, int height, std::int32_t metresPerPixel,
                                        double thresholdMicrovolts, Eval&& eval,
                                        unsigned threads = 0) {
    std::vector<std::uint8_t> holds(static_cast<std::size_t>(width) *
                                    static_cast<std::size_t>(height));
    forRowBlocks(height, rowThreadCount(threads, height), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const std::int32_t b = heightAtRow(y, height, metresPerPixel);
            for (int x = 0; x < width; ++x) {
                holds[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)] =
                    eval(distanceAtColumn(x, metresPerPixel), b) >= thresholdMicrovolts ? 1 : 0;
            }
        }
    });
    return holds;
}

} // namespace tamvela
