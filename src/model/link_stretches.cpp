#include "link_stretches.h"

#include "interference_period.h"
#include "point_voltage.h"
#include "voltage_bound.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tamvela {

namespace {

// Grows the stretches by one sample where the link holds.
void addSample(Stretches& stretches, bool& inside, double position, bool holds) {
    if (holds && !inside) {
        stretches.emplace_back(position, position);
    } else if (holds) {
        stretches.back().second = position;
    }
    inside = holds;
}

// How fast the phase between the rays turns, in radians per metre, moving along the searched
// line at the point (a, b): the component along that line of the gradient of 2 pi (d1 - d2) /
// lambda. One period of the pattern there spans 2 pi over it.
double phaseRate(const Scenario& s, double a, double b, bool alongDistance) {
    const double h = s.txHeight;
    const double d1 = std::hypot(b - h, a);
    const double d2 = std::hypot(b + h, a);
    if (d1 == 0 || d2 == 0) {
        return 0;
    }
    const double slope = alongDistance ? a / d1 - a / d2 : (b - h) / d1 - (b + h) / d2;
    return std::fabs(2 * std::numbers::pi * slope / s.lambda);
}

// The samples first·stepM, (first + 1)·stepM, ... up to the cap where holds(position) is true,
// until stillInReach(position) says that neither that sample nor any after it can hold. point
// gives (a, b) of a position, to follow how fine the pattern is along the way.
template <class Holds, class InReach, class Point>
LinkSearch search(const Scenario& s, std::int64_t first, double stepM, Holds holds,
                  InReach stillInReach, Point point, bool alongDistance) {
    if (!(stepM >= kShortestSearchStepM && stepM <= kLongestSearchStepM)) {
        throw std::invalid_argument("search step out of range");
    }
    LinkSearch result;
    bool inside = false;
    double fastestRate = 0;
    const bool pattern = raysInterfere(s) && std::isfinite(s.lambda) && s.lambda != 0;
    // The samples lie at k·step rounded to the step's own decimals (to 10^-9 m at most), so
    // that they read as the decimals they are: 6.9, not 6.8999999999999995, for 23 · 0.3.
    double scale = 1;
    while (scale < 1e9 && std::fabs(stepM * scale - std::round(stepM * scale)) > 1e-9 * scale) {
        scale *= 10;
    }
    const auto at = [&](std::int64_t k) {
        return std::round(static_cast<double>(k) * stepM * scale) / scale;
    };
    const auto samples = static_cast<std::int64_t>(std::floor(kLinkSearchCapM / stepM + 1e-9));
    bool outOfReach = false;
    for (std::int64_t k = first; k <= samples && !outOfReach; ++k) {
        const double position = at(k);
        outOfReach = !stillInReach(position);
        if (outOfReach) {
            break;
        }
        addSample(result.stretches, inside, position, holds(position));
        if (pattern) {
            const auto [a, b] = point(position);
            fastestRate = std::max(fastestRate, phaseRate(s, a, b, alongDistance));
        }
    }
    result.reachedCap = !outOfReach && stillInReach(at(samples + 1));
    // Below two samples a period the samples alias the pattern (the sampling theorem's limit).
    if (fastestRate > 0) {
        const double finestPeriodM = 2 * std::numbers::pi / fastestRate;
        if (finestPeriodM < 2 * stepM) {
            result.finerPatternM = finestPeriodM;
        }
    }
    return result;
}

} // namespace

LinkSearch linkReach(const Scenario& scenario, double heightM, double thresholdMicrovolts,
                     double stepM) {
    return search(
        scenario, 0, stepM,
        [&](double a) { return pointVoltage(scenario, a, heightM) >= thresholdMicrovolts; },
        [&](double a) { return voltageBoundBeyond(scenario, heightM, a) >= thresholdMicrovolts; },
        [&](double a) {
            return std::pair{a, heightM};
        },
        true);
}

LinkSearch linkCeiling(const Scenario& scenario, double distanceM, double thresholdMicrovolts,
                       double stepM) {
    return search(
        scenario, 0, stepM,
        [&](double b) { return pointVoltage(scenario, distanceM, b) >= thresholdMicrovolts; },
        [&](double b) { return voltageBoundAbove(scenario, distanceM, b) >= thresholdMicrovolts; },
        [&](double b) {
            return std::pair{distanceM, b};
        },
        false);
}

} // namespace tamvela
