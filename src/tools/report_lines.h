#pragma once

#include "model/link_stretches.h"
#include "model/scenario.h"

#include <cstdint>
#include <string>

namespace tamvela {

// One line of the --at output: distance, height, voltage in uV, dBuV and dBm (or "no
// signal" for 0 uV), or the model's error message for that point, then computed is false.
struct PointReport {
    std::string line;
    bool computed;
};
PointReport pointReport(const Scenario& scenario, std::int32_t a, std::int32_t b);

// The --range line: "at 50 m: 1-412 431-1830 m, farthest 1830 m", or "at 50 m: none".
std::string rangeLine(std::int32_t heightM, const Stretches& stretches);

} // namespace tamvela
