#include "tools/report_lines.h"

#include "map/colour_rule.h"
#include "map/label_texts.h"
#include "model/error.h"
#include "model/point_voltage.h"
#include "model/units.h"
#include "settings/failure_text.h"

#include <QString>

#include <charconv>
#include <cmath>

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

// Where the pattern is finer than two samples: how fine, and a step that samples it (half the
// period, to the centimetre below).
std::string finerPatternNote(double periodM) {
    const double step = std::floor(periodM / 2 * 100) / 100;
    if (step < kShortestSearchStepM) {
        return "; the pattern here is finer than two samples (a period of " +
               significantNumberText(periodM, 2) +
               " m, finer than the finest step): stretches may lie between the samples";
    }
    return "; the pattern here is finer than two samples (a period of " +
           significantNumberText(periodM, 2) + " m): --step " + shortestNumberText(step) +
           " samples it";
}

// "height" or "distance" names what atM is, so that a --range line and a --ceiling line never
// read alike.
std::string stretchesLine(const char* what, double atM, const std::string& threshold,
                          const LinkSearch& search, const char* last) {
    std::string line = "at " + std::string(what) + " " + shortestFixedText(atM) + " m, at least " +
                       threshold + ": ";
    if (search.stretches.empty()) {
        line += "none";
    } else {
        for (const auto& [first, end] : search.stretches) {
            line += shortestFixedText(first) + "-" + shortestFixedText(end) + " ";
        }
        line += "m, " + std::string(last) + " " +
                shortestFixedText(search.stretches.back().second) + " m";
    }
    if (search.reachedCap) {
        line += "; searched only up to " + std::to_string(kLinkSearchCapM / 1000) + " km";
    }
    if (search.finerPatternM) {
        line += finerPatternNote(*search.finerPatternM);
    }
    return line;
}

} // namespace

std::string pointLine(double a, double b, double u, double thresholdMicrovolts, bool withMargin) {
    // Distance and height as the window's cursor readout writes them, a point between the
    // metres with its decimals.
    std::string line = "R: " + shortestFixedText(a) + "m  h: " + shortestFixedText(b) + "m" +
                       "  U: " + reading(u, asMicrovolts, thresholdMicrovolts) + " uV  ";
    if (u > 0) {
        line += reading(dbuvOfMicrovolts(u), dbuvOfMicrovolts, thresholdMicrovolts) + " dBuV  " +
                reading(dbmOfMicrovolts(u), dbmOfMicrovolts, thresholdMicrovolts) + " dBm";
        if (withMargin) {
            line += "  " + marginText(u, thresholdMicrovolts, Language::english);
        }
    } else {
        line += "no signal"; // 0 uV has no level in dB
    }
    return line;
}

std::string pointFailure(double a, double b, const std::string& cause) {
    return "at " + shortestFixedText(a) + " m, " + shortestFixedText(b) + " m: " + cause;
}

PointReport pointReport(const Scenario& scenario, double a, double b, double thresholdMicrovolts) {
    try {
        return {pointLine(a, b, pointVoltage(scenario, a, b), thresholdMicrovolts), {}};
    } catch (const Error& e) {
        return {{}, pointFailure(a, b, failureText(e, scenario))};
    }
}

std::string rangeLine(double heightM, const std::string& threshold, const LinkSearch& search) {
    return stretchesLine("height", heightM, threshold, search, "farthest");
}

std::string ceilingLine(double distanceM, const std::string& threshold, const LinkSearch& search) {
    return stretchesLine("distance", distanceM, threshold, search, "highest");
}

} // namespace tamvela
