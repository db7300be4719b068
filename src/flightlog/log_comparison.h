#pragma once

#include "flight_log.h"
#include "flight_track.h"
#include "model/scenario.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tamvela {

// How far a hobby GPS receiver's position may lie from the true one, metres: interference
// nulls closer than this cannot be matched row by row.
inline constexpr double kGpsErrorM = 3;

// One row of a log beside the model.
struct RowComparison {
    std::optional<double> distanceM;
    std::optional<double> heightM;
    double powerW = 0; // the row's logged power, else the settings'
    std::optional<double> measuredDbm;
    // The model's level at the row's distance and height, as the point model and the dBm rule
    // give it for --at; none without a fix, an altitude or a height of 0 m or more, where the
    // model fails, or where it gives no signal.
    std::optional<double> predictedDbm;
    std::optional<double> residualDb; // measured - predicted
    bool compared = false;            // counted in the summary: a residual at a distance above 0
};

// What the compared rows say together; each value none where no row was compared.
struct LogSummary {
    std::size_t rowsRead = 0;
    std::size_t rowsCompared = 0;
    std::optional<double> medianResidualDb;
    std::optional<double> residualSpreadDb; // the residuals' interquartile range
    // The reflectivity from 0 to 100 % whose residuals spread least, with that spread; none
    // where the ground is off or nothing was compared. Judged against the model's envelope
    // where the interference pattern is finer than twice kGpsErrorM: the mean power across
    // the GPS error, as a position metres off meets the pattern's nulls at random.
    std::optional<std::int32_t> bestReflectivityPct;
    std::optional<double> bestReflectivitySpreadDb;
    // The finest period of the interference pattern at the compared rows where it is finer
    // than kGpsErrorM; none where the pattern is coarser everywhere.
    std::optional<double> finerPatternM;
};

struct LogComparison {
    FlightTrack track;
    std::vector<RowComparison> rows; // one a row of the log
    LogSummary summary;
};

// Every row of log beside the prediction of scenario, each at its logged power where the log
// has one, and the summary. home as for placeRows.
LogComparison compareLog(const FlightLog& log, const Scenario& scenario,
                         std::optional<GeoPosition> home = std::nullopt);

// The period in metres of the interference pattern between the direct and the reflected ray
// at distance a and height b: lambda over the gradient of their path difference. None where
// the scenario has no two rays or the point lies on the antenna's axis.
std::optional<double> interferencePeriodAtM(const Scenario& scenario, double a, double b);

} // namespace tamvela
