#include "report_lines.h"

#include "display/label_texts.h"
#include "model/error.h"
#include "model/point_voltage.h"
#include "number_format.h"
#include "option_number.h"

#include <QString>

#include <cmath>

namespace tamvela {

PointReport pointReport(const Scenario& scenario, std::int32_t a, std::int32_t b) {
    // Distance and height as the window's cursor readout writes them.
    std::string line =
        distanceReadoutText(a).toStdString() + "  " + heightReadoutText(b).toStdString() + "  ";
    try {
        const double u = pointVoltage(scenario, a, b);
        line += "U: " + formatNumber(u) + " uV  ";
        if (u > 0) {
            const double dbuv = 20 * std::log10(u);
            line += formatNumber(dbuv) + " dBuV  " + formatNumber(dbuv - kDbmToDbuv) + " dBm";
        } else {
            line += "no signal"; // 0 uV has no level in dB
        }
        return {line, true};
    } catch (const Error& e) {
        return {line + "error: " + e.what(), false};
    }
}

std::string rangeLine(std::int32_t heightM, const Stretches& stretches) {
    std::string line = "at " + std::to_string(heightM) + " m: ";
    if (stretches.empty()) {
        return line + "none";
    }
    for (const auto& [first, last] : stretches) {
        line += std::to_string(first) + "-" + std::to_string(last) + " ";
    }
    return line + "m, farthest " + std::to_string(stretches.back().second) + " m";
}

} // namespace tamvela
