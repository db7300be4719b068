/*
 * Turns a flight already read and compared into the parts a figure draws from it: track points,
 * level curves and one more caption line. It walks the log's rows and the comparison's rows by one
 * shared index, so both lists must match row for row.
 */
#include "tools/log_figure.h"

#include "figure/figure_input.h"
#include "settings/shown_text.h"

#include <algorithm>

namespace tamvela {

void addFlightToFigure(FigureInput& input, const Flight& flight, const MapOptions& options) {
    FigureFlight drawn;
    const auto& rows = flight.log.rows;
    // Rows' numbers stand in for the time where a row has none.
    drawn.timed = std::all_of(rows.begin(), rows.end(),
                              [](const LogRow& row) { return row.timeS.has_value(); });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowComparison& row = flight.comparison.rows[i];
        // A row that lacks a distance or height, or lies below height 0, gives no track point, yet
        // it still enters the levels.
        if (row.distanceM && row.heightM && *row.heightM >= 0) {
            drawn.track.push_back({*row.distanceM, *row.heightM, row.measuredDbm});
        }
        // A single row without a time puts every row on its number, counted from 1, so seconds and
        // counts never mix.
        const double time = drawn.timed ? *rows[i].timeS : static_cast<double>(i + 1);
        drawn.levels.push_back({time, row.measuredDbm, row.predictedDbm});
    }
    input.flight = std::move(drawn);
    const QString file = QString::fromStdString(shownText(options.logPath));
    const QString rowsRead = QString::number(flight.comparison.summary.rowsRead);
    input.caption.append(
        options.settings.language == Language::german
            ? QStringLiteral("Fluglog %1 (%2 Zeilen): Punkte in der Farbe des gemessenen Pegels, "
                             "Ringe ohne Verbindung")
                  .arg(file, rowsRead)
            : QStringLiteral("flight log %1 (%2 rows): dots in the colour of the measured level, "
                             "rings where the link was lost")
                  .arg(file, rowsRead));
}

} // namespace tamvela
