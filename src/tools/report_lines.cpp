#include "report_lines.h"

#include "failure_text.h"
#include "map/colour_rule.h"
#include "map/label_texts.h"
#include "model/error.h"
#include "model/point_voltage.h"
#include "model/units.h"

#include <QString>

#include <charconv>

namespace tamvela {

namespace {

// A reading in one unit: four significant digits, more where four would round it onto or
// across the colour steps or the threshold, each in that unit.
std::string reading(double value, double (*inUnit)(double), double thresholdMicrovolts) {
    const double limits[] = {inUnit(kWeakMicrovolts), inUnit(kBandMicrovolts),
                             inUnit(thresholdMicrovolts)};
    return readingText(value, kReadingDigits, limits);
}

double asMicrovolts(double microvolts) {
    return microvolts;
}

// A position of a search in metres, in the fewest digits that read back as it: whole metres
// as ever ("612", "1000000"), a finer step's samples as their decimals ("12.25").
std::string metresText(double metres) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, metres, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// "height" or "distance" names what atM is, so that a --range line and a --ceiling line never
// read alike.
std::string stretchesLine(const char* what, std::int32_t atM, const std::string& threshold,
                          const LinkSearch& search, const char* last) {
    std::string line =
        "at " + std::string(what) + " " + std::to_string(atM) + " m, at least " + threshold + ": ";
    if (search.stretches.empty()) {
        line += "none";
    } else {
        for (const auto& [first, end] : search.stretches) {
            line += metresText(first) + "-" + metresText(end) + " ";
        }
        line += "m, " + std::string(last) + " " + metresText(search.stretches.back().second) + " m";
    }
    if (search.reachedCap) {
        line += "; searched only up to " + std::to_string(kLinkSearchCapM / 1000) + " km";
    }
    return line;
}

} // namespace

std::string pointLine(std::int32_t a, std::int32_t b, double u, double thresholdMicrovolts) {
    // Distance and height as the window's cursor readout writes them.
    std::string line = distanceReadoutText(a).toStdString() + "  " +
                       heightReadoutText(b).toStdString() +
                       "  U: " + reading(u, asMicrovolts, thresholdMicrovolts) + " uV  ";
    if (u > 0) {
        line += reading(dbuvOfMicrovolts(u), dbuvOfMicrovolts, thresholdMicrovolts) + " dBuV  " +
                reading(dbmOfMicrovolts(u), dbmOfMicrovolts, thresholdMicrovolts) + " dBm";
    } else {
        line += "no signal"; // 0 uV has no level in dB
    }
    return line;
}

std::string pointFailure(std::int32_t a, std::int32_t b, const std::string& cause) {
    return "at " + std::to_string(a) + " m, " + std::to_string(b) + " m: " + cause;
}

PointReport pointReport(const Scenario& scenario, std::int32_t a, std::int32_t b,
                        double thresholdMicrovolts) {
    try {
        return {pointLine(a, b, pointVoltage(scenario, a, b), thresholdMicrovolts), {}};
    } catch (const Error& e) {
        return {{}, pointFailure(a, b, failureText(e, scenario))};
    }
}

std::string rangeLine(std::int32_t heightM, const std::string& threshold,
                      const LinkSearch& search) {
    return stretchesLine("height", heightM, threshold, search, "farthest");
}

std::string ceilingLine(std::int32_t distanceM, const std::string& threshold,
                        const LinkSearch& search) {
    return stretchesLine("distance", distanceM, threshold, search, "highest");
}

} // namespace tamvela
