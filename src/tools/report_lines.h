#pragma once

#include "model/link_stretches.h"
#include "model/scenario.h"

#include <cstdint>
#include <string>

namespace tamvela {

// One line of the --at output: distance, height, voltage in uV, dBuV and dBm to four
// significant digits, more where four would round it onto or across a colour step or the
// threshold it lies beside (or "no signal" for 0 uV). Where the point cannot be computed, line is
// empty and failure says why: "at 100 m, 10 m: invalid floating-point operation (...)".
struct PointReport {
    std::string line;
    std::string failure;
};
PointReport pointReport(const Scenario& scenario, std::int32_t a, std::int32_t b,
                        double thresholdMicrovolts);

// The --at line of a voltage u (uV) computed at distance a and height b.
std::string pointLine(std::int32_t a, std::int32_t b, double u, double thresholdMicrovolts);

// The message of a point that cannot be computed: "at 100 m, 10 m: " and the cause.
std::string pointFailure(std::int32_t a, std::int32_t b, const std::string& cause);

// The --range line: "at height 50 m, at least 10 uV: 1-412 431-1830 m, farthest 1830 m", or
// "at height 50 m, at least 10 uV: none"; a search that stopped at its cap says so at the end.
std::string rangeLine(std::int32_t heightM, const std::string& threshold, const LinkSearch& search);

// The --ceiling line: "at distance 800 m, at least 10 uV: 0-612 m, highest 612 m", likewise.
std::string ceilingLine(std::int32_t distanceM, const std::string& threshold,
                        const LinkSearch& search);

} // namespace tamvela
