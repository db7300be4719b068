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
PointReport pointReport(const Scenario& scenario, double a, double b, double thresholdMicrovolts);

// The --at line of a voltage u (uV) computed at distance a and height b; with withMargin, which
// a threshold the user gave asks for, its margin over the threshold ("margin +7 dB").
std::string pointLine(double a, double b, double u, double thresholdMicrovolts,
                      bool withMargin = false);

// The message of a point that cannot be computed: "at 100 m, 10 m: " and the cause.
std::string pointFailure(double a, double b, const std::string& cause);

// The --range line: "at height 50 m, at least 10 uV: 1-412 431-1830 m, farthest 1830 m", or
// "at height 50 m, at least 10 uV: none"; a search that stopped at its cap says so at the end.
std::string rangeLine(double heightM, const std::string& threshold, const LinkSearch& search);

// The --ceiling line: "at distance 800 m, at least 10 uV: 0-612 m, highest 612 m", likewise.
std::string ceilingLine(double distanceM, const std::string& threshold, const LinkSearch& search);

} // namespace tamvela
