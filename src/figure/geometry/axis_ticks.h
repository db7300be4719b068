#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace tamvela {

// Ticks of an axis that runs from 0 to extentM metres: every multiple of a round step (1, 2
// or 5 times a power of ten metres) from 0 up to extentM, the step the smallest such that
// neighbouring ticks lie at least minSpacingPx apart on an axis lengthPx long. Steps of a
// kilometre and more are labelled in kilometres. An axis too short for two ticks keeps only
// 0; a non-positive extent or length gives no ticks at all.
struct AxisTicks {
    std::int64_t stepM = 0;
    std::vector<std::int64_t> valuesM;
    bool kilometres = false;
};
AxisTicks chooseAxisTicks(std::int64_t extentM, double lengthPx, double minSpacingPx);

// The smallest of 1, 2, 5, 10, 20, 50, ... that is at least minStep (1 for minStep <= 1).
std::int64_t roundStepAtLeast(double minStep);

// "600", or "15" for 15000 m in kilometres.
QString tickLabel(std::int64_t valueM, bool kilometres);

} // namespace tamvela
