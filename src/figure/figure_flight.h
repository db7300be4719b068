#pragma once

#include <optional>
#include <vector>

class QPainter;
class QRect;

namespace tamvela {

struct FigureInput;
struct FigurePlan;

// Where the model flew, as the map's axes place it, and the level measured there (none where
// the link was lost).
struct FlightDot {
    double distanceM = 0;
    double heightM = 0;
    std::optional<double> measuredDbm;
};

// The levels of one moment of the flight.
struct FlightSample {
    double timeS = 0; // or the row's number where the log has no times
    std::optional<double> measuredDbm;
    std::optional<double> predictedDbm;
};

// A flight drawn into a figure: its track on the map, and its measured and predicted levels
// over its time in a plot of their own under the figure.
struct FigureFlight {
    std::vector<FlightDot> track;
    std::vector<FlightSample> levels;
    bool timed = true; // the samples' times are seconds, not rows' numbers
};

// The track's dots drawn over a map shown in the rectangle map at metresPerPixel, each in the
// map's colour of its measured level, a ring where the link was lost; as a figure draws them.
void paintTrackDots(QPainter& p, const QRect& map, double metresPerPixel,
                    const std::vector<FlightDot>& track);

// Grows the plan's figure by the flight's plot under everything else, where the input has a
// flight; leaves the plan alone otherwise.
void placeFlightPlot(FigurePlan& plan, const FigureInput& input);

// Draws the input's flight, where it has one: the track's dots on the first map, each in the
// map's colour of its measured level (a ring where the link was lost), and the plot.
void paintFlight(QPainter& p, const FigurePlan& plan, const FigureInput& input);

} // namespace tamvela
