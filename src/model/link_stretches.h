#pragma once

#include "scenario.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tamvela {

// Stretches [first, last] in metres, in increasing order: the first and the last sampled point
// of each run of samples where the link holds.
using Stretches = std::vector<std::pair<double, double>>;

// How far a search for the link goes at most: 1000 km.
inline constexpr std::int32_t kLinkSearchCapM = 1'000'000;

// The finest and the coarsest step a search takes: one metre, as the searches always took,
// down to a centimetre, where a search to the cap evaluates the model 10^8 times.
inline constexpr double kLongestSearchStepM = 1.0;
inline constexpr double kShortestSearchStepM = 0.01;

// The stretches where the link holds, whether the search stopped at kLinkSearchCapM with
// farther points still possibly in reach, and, where the interference pattern along the
// searched points is finer than two steps (so that a null or a peak may lie between two
// samples unseen), the finest period of that pattern there.
struct LinkSearch {
    Stretches stretches;
    bool reachedCap = false;
    std::optional<double> finerPatternM;
};

// The samples stepM, 2 stepM, ... of distance where the voltage at heightM is at least
// thresholdMicrovolts, searched until voltageBoundBeyond shows that no farther sample can reach
// it, or up to the cap. stepM must lie between kShortestSearchStepM and kLongestSearchStepM
// (std::invalid_argument otherwise); a step of 1 samples every whole metre. Raises the model's
// error when a point cannot be computed.
LinkSearch linkReach(const Scenario& scenario, double heightM, double thresholdMicrovolts,
                     double stepM = kLongestSearchStepM);

// The samples 0, stepM, 2 stepM, ... of height where the voltage at distanceM is at least
// thresholdMicrovolts, searched until voltageBoundAbove shows that no higher sample can reach
// it, or up to the cap. stepM as for linkReach. Raises the model's error when a point cannot be
// computed.
LinkSearch linkCeiling(const Scenario& scenario, double distanceM, double thresholdMicrovolts,
                       double stepM = kLongestSearchStepM);

} // namespace tamvela
