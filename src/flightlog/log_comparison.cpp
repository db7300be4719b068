#include "log_comparison.h"

#include "log_statistics.h"
#include "model/error.h"
#include "model/interference_period.h"
#include "model/point_voltage.h"
#include "model/units.h"

#include <cmath>
#include <utility>

namespace tamvela {

namespace {

// Points across the GPS error at which the envelope of a fine pattern is sampled.
constexpr int kEnvelopeSamples = 12;

// The gradient of the path difference d2 - d1 between the reflected and the direct ray at
// distance a and height b: the difference of the unit vectors from the antenna's mirror image
// and from the antenna. None where there are no two rays or the point lies on the antenna.
std::optional<std::pair<double, double>> pathDifferenceGradient(const Scenario& s, double a,
                                                                double b) {
    if (!raysInterfere(s)) {
        return std::nullopt;
    }
    const double d1 = std::hypot(a, b - s.txHeight);
    const double d2 = std::hypot(a, b + s.txHeight);
    if (!(d1 > 0)) {
        return std::nullopt;
    }
    const std::pair gradient{a / d2 - a / d1, (b + s.txHeight) / d2 - (b - s.txHeight) / d1};
    const double length = std::hypot(gradient.first, gradient.second);
    if (!(length > 0) || !std::isfinite(length)) {
        return std::nullopt;
    }
    return gradient;
}

// The model's level in dBm at the point, none where it fails or gives no signal.
std::optional<double> predictedLevel(const Scenario& scenario, double a, double b) {
    try {
        const double microvolts = pointVoltage(scenario, a, b);
        if (microvolts > 0) {
            return dbmOfMicrovolts(microvolts);
        }
    } catch (const Error&) {
    }
    return std::nullopt;
}

// Fills in the row's prediction and residual with scenario (its power already the row's).
void predictRow(RowComparison& row, const Scenario& scenario) {
    // --at takes no point below the ground; a height below home's has no prediction.
    if (!row.distanceM || !row.heightM || !(*row.heightM >= 0)) {
        return;
    }
    row.predictedDbm = predictedLevel(scenario, *row.distanceM, *row.heightM);
    if (row.predictedDbm && row.measuredDbm) {
        row.residualDb = *row.measuredDbm - *row.predictedDbm;
        row.compared = *row.distanceM > 0;
    }
}

// The model's level in dBm where the GPS places a row: at the point itself where the pattern
// is coarser than twice the GPS error, else the mean power across the error along the
// pattern's gradient, the envelope that a position metres off still meets.
std::optional<double> envelopeLevel(const Scenario& scenario, double a, double b) {
    const auto gradient = pathDifferenceGradient(scenario, a, b);
    if (!gradient ||
        scenario.lambda / std::hypot(gradient->first, gradient->second) >= 2 * kGpsErrorM) {
        return predictedLevel(scenario, a, b);
    }
    const double length = std::hypot(gradient->first, gradient->second);
    double powerSum = 0;
    int samples = 0;
    for (int k = 0; k < kEnvelopeSamples; ++k) {
        const double offset = (2.0 * k / (kEnvelopeSamples - 1) - 1) * kGpsErrorM;
        const double height = b + offset * gradient->second / length;
        if (height < 0) {
            continue;
        }
        try {
            const double microvolts =
                pointVoltage(scenario, a + offset * gradient->first / length, height);
            powerSum += microvolts * microvolts;
            ++samples;
        } catch (const Error&) {
        }
    }
    if (samples == 0 || !(powerSum > 0)) {
        return std::nullopt;
    }
    return dbmOfMicrovolts(std::sqrt(powerSum / samples));
}

// The residuals of the compared rows against the envelope, were the ground of this
// reflectivity.
std::vector<double> residualsAt(const std::vector<RowComparison>& rows, Scenario scenario,
                                std::int32_t reflectivityPct) {
    scenario.reflectivityPct = reflectivityPct;
    std::vector<double> residuals;
    for (const RowComparison& row : rows) {
        if (!row.compared) {
            continue;
        }
        scenario.P = row.powerW;
        if (const auto level = envelopeLevel(scenario, *row.distanceM, *row.heightM)) {
            residuals.push_back(*row.measuredDbm - *level);
        }
    }
    return residuals;
}

void findBestReflectivity(const std::vector<RowComparison>& rows, const Scenario& scenario,
                          LogSummary& summary) {
    if (!scenario.groundOn || summary.rowsCompared == 0) {
        return;
    }
    // Judged on the envelope, as GPS error moves single nulls: the residuals' interquartile
    // range against it.
    for (std::int32_t pct = 0; pct <= 100; ++pct) {
        const auto spread = interquartileRange(residualsAt(rows, scenario, pct));
        if (spread &&
            (!summary.bestReflectivitySpreadDb || *spread < *summary.bestReflectivitySpreadDb)) {
            summary.bestReflectivityPct = pct;
            summary.bestReflectivitySpreadDb = spread;
        }
    }
}

LogSummary summarise(const std::vector<RowComparison>& rows, const Scenario& scenario) {
    LogSummary summary;
    summary.rowsRead = rows.size();
    std::vector<double> residuals;
    for (const RowComparison& row : rows) {
        if (!row.compared) {
            continue;
        }
        residuals.push_back(*row.residualDb);
        const auto period = interferencePeriodAtM(scenario, *row.distanceM, *row.heightM);
        if (period && *period < kGpsErrorM &&
            (!summary.finerPatternM || *period < *summary.finerPatternM)) {
            summary.finerPatternM = period;
        }
    }
    summary.rowsCompared = residuals.size();
    summary.medianResidualDb = quantile(residuals, 0.5);
    summary.residualSpreadDb = interquartileRange(residuals);
    findBestReflectivity(rows, scenario, summary);
    return summary;
}

} // namespace

std::optional<double> interferencePeriodAtM(const Scenario& s, double a, double b) {
    const auto gradient = pathDifferenceGradient(s, a, b);
    if (!gradient) {
        return std::nullopt;
    }
    return s.lambda / std::hypot(gradient->first, gradient->second);
}

LogComparison compareLog(const FlightLog& log, const Scenario& scenario,
                         std::optional<GeoPosition> home) {
    LogComparison comparison;
    comparison.track = placeRows(log, home);
    comparison.rows.reserve(log.rows.size());
    Scenario atRow = scenario;
    for (std::size_t i = 0; i < log.rows.size(); ++i) {
        const LogRow& logged = log.rows[i];
        RowComparison row;
        row.distanceM = comparison.track.points[i].distanceM;
        row.heightM = comparison.track.points[i].heightM;
        row.powerW = logged.powerW.value_or(scenario.P);
        row.measuredDbm = logged.measuredDbm;
        atRow.P = row.powerW;
        predictRow(row, atRow);
        comparison.rows.push_back(row);
    }
    comparison.summary = summarise(comparison.rows, scenario);
    return comparison;
}

} // namespace tamvela
