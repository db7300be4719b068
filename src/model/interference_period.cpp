#include "interference_period.h"

#include <cmath>

namespace tamvela {

bool raysInterfere(const Scenario& s) {
    return s.groundOn && !s.echoOnly && s.reflectivityPct != 0 && s.txHeight > 0;
}

std::optional<double> finestInterferencePeriodM(const Scenario& s, std::int32_t metresPerPixel) {
    if (metresPerPixel < 1 || !raysInterfere(s)) {
        return std::nullopt;
    }
    // The phase follows d1 - d2, whose gradient at a point is the difference of the unit
    // vectors from the antenna and from its mirror image: 2 sin(alpha / 2), alpha the angle
    // between them. alpha is largest at the map's point nearest the antenna that is not
    // straight above it, one pixel out and one pixel up; there one period of the pattern
    // spans lambda / (2 sin(alpha / 2)).
    const double m = metresPerPixel;
    const double h = s.txHeight;
    const double alpha = std::atan((m + h) / m) - std::atan((m - h) / m);
    return s.lambda / (2 * std::sin(alpha / 2));
}

std::optional<double> undersampledInterferencePeriodM(const Scenario& scenario,
                                                      std::int32_t metresPerPixel) {
    const auto period = finestInterferencePeriodM(scenario, metresPerPixel);
    if (!period || !(*period < kPixelsPerPeriodShown * metresPerPixel)) {
        return std::nullopt;
    }
    return period;
}

} // namespace tamvela
