#pragma once

#include "map_options.h"

#include <QImage>
#include <QStringList>

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamvela {

// The coverage map for these settings, pixel for pixel as the window draws it (colours and
// antenna line), computed with `threads` threads (0: every core). The picture does not
// depend on the thread count. Raises tamvela::Error as the window's render would.
QImage renderCoverageMap(const MapOptions& options, unsigned threads);

// One line of the --at output: distance, height, voltage in uV, dBuV and dBm (or "no
// signal" for 0 uV), or the model's error message for that point, then computed is false.
struct PointReport {
    std::string line;
    bool computed;
};
PointReport pointReport(const Scenario& scenario, std::int32_t a, std::int32_t b);

// The stretches [first, last] of whole metres from 1 to widthM where the voltage at heightM is
// at least thresholdMicrovolts, in increasing order. Raises the model's error when a point
// cannot be computed.
using Stretches = std::vector<std::pair<std::int32_t, std::int32_t>>;
Stretches linkStretches(const Scenario& scenario, std::int32_t heightM, std::int32_t widthM,
                        double thresholdMicrovolts);

// "at 50 m: 1-412 431-1830 m, farthest 1830 m", or "at 50 m: none".
std::string rangeLine(std::int32_t heightM, const Stretches& stretches);

// The voltage at heightM at every whole metre from 0 to widthM, for a figure's profile.
// Raises the model's error when a point cannot be computed.
std::vector<double> profileMicrovolts(const Scenario& scenario, std::int32_t heightM,
                                      std::int32_t widthM);

// The shortest period in metres of the interference pattern between the direct and the
// reflected ray anywhere on a map of this scale (it is finest next to the antenna), or
// nothing when the scenario has no two rays to interfere.
std::optional<double> finestInterferencePeriodM(const Scenario& scenario, std::int32_t massstab);

// The figure's caption: every setting, one item each, and a note where the map samples an
// interference pattern finer than its pixels.
QStringList figureCaption(const MapOptions& options);

// Runs the tool: writes the requested files and point lines; messages go to err.
// Returns the process exit status: 0 on success, 1 when a computation or a file failed,
// 2 for a bad command line.
int runMapTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tamvela
