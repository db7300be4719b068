/*
 * Turns a wanted pixel spacing into metres, rounds it up to a 1-2-5 step and lays the ticks at
 * that step's multiples.
 */
#include "figure/geometry/axis_ticks.h"

#include <cmath>
#include <limits>

namespace tamvela {

std::int64_t roundStepAtLeast(double minStep) {
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max() / 10;
    std::int64_t decade = 1;
    while (true) {
        for (const std::int64_t factor : {1, 2, 5}) {
            if (static_cast<double>(factor * decade) >= minStep) {
                return factor * decade;
            }
        }
        // Ends the search before factor * decade can overflow; a NaN minStep, which fails every
        // comparison, also ends here, with 10^18.
        if (decade > kLargest / 10) {
            return decade * 10;
        }
        decade *= 10;
    }
}

AxisTicks chooseAxisTicks(std::int64_t extentM, double lengthPx, double minSpacingPx) {
    AxisTicks ticks;
    if (extentM <= 0 || !(lengthPx > 0)) {
        return ticks;
    }
    const double metresPerPx = static_cast<double>(extentM) / lengthPx;
    // 15000 m over 500 px at 60 px spacing asks for 1800 m, so the step becomes 2000 and the last
    // tick 14000.
    ticks.stepM = roundStepAtLeast(minSpacingPx * metresPerPx);
    ticks.kilometres = ticks.stepM >= 1000;
    ticks.valuesM.push_back(0);
    for (std::int64_t v = ticks.stepM; v <= extentM; v += ticks.stepM) {
        ticks.valuesM.push_back(v);
    }
    return ticks;
}

QString tickLabel(std::int64_t valueM, bool kilometres) {
    // The division is exact for chosen ticks, as a kilometre step is a multiple of 1000.
    return QString::number(kilometres ? valueM / 1000 : valueM);
}

} // namespace tamvela
