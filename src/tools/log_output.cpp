/*
 * Reads the flight log that the options name, sets it beside the settings' prediction and gives
 * the outcome as summary lines, JSON or CSV. readFlight comes first and fills the Flight; the
 * functions that report it only read that object. They pair row i of the log with row i of the
 * comparison, so both lists must keep the same order and length. A value that a row lacks travels
 * as an empty optional and ends as null in JSON and as an empty field in CSV.
 */
#include "tools/log_output.h"

#include "model/units.h"
#include "settings/shown_text.h"
#include "support/output_file.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>
#include <istream>
#include <iterator>
#include <new>
#include <ostream>
#include <system_error>

namespace tamvela {

namespace {

// A missing value keeps its key and becomes null, so the objects have the same keys whatever the
// log held.
QJsonValue jsonNumber(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The byte count goes along, so a zero byte inside the text does not end it early.
QString jsonText(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A level or a difference of levels to a tenth of a dB, as a receiver's RSSI is no finer.
std::string dbText(double db) {
    // Rounding the tenfold value takes halves away from zero: 0.25 becomes 2.5, then 3, then 0.3.
    return decimalsNumberText(std::round(db * 10) / 10, 1);
}

// An empty field keeps a missing value apart from a real 0, which is a possible distance, height
// or residual.
std::string csvNumber(const std::optional<double>& value) {
    return value ? shortestNumberText(*value) : std::string();
}

// A text field quoted where it holds what would part or end a field.
std::string csvText(const std::string& text) {
    // Text without a comma, quote or line break passes unchanged. Otherwise the whole field is
    // wrapped in quotes and each quote inside it is doubled: a "b" becomes "a ""b""".
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

QJsonObject summaryJson(const Flight& flight) {
    const LogSummary& s = flight.comparison.summary;
    const FlightTrack& track = flight.comparison.track;
    return {
        {QStringLiteral("rows_read"), static_cast<qint64>(s.rowsRead)},
        {QStringLiteral("rows_compared"), static_cast<qint64>(s.rowsCompared)},
        {QStringLiteral("median_residual_dB"), jsonNumber(s.medianResidualDb)},
        {QStringLiteral("residual_iqr_dB"), jsonNumber(s.residualSpreadDb)},
        {QStringLiteral("best_reflectivity_percent"),
         s.bestReflectivityPct ? QJsonValue(*s.bestReflectivityPct) : QJsonValue::Null},
        {QStringLiteral("residual_iqr_at_best_reflectivity_dB"),
         jsonNumber(s.bestReflectivitySpreadDb)},
        {QStringLiteral("finer_pattern_m"), jsonNumber(s.finerPatternM)},
        {QStringLiteral("gps_error_m"), kGpsErrorM},
        {QStringLiteral("height_from"), jsonText(flight.log.altitudeColumn)},
        {QStringLiteral("power_from"),
         flight.log.powerLogged ? QStringLiteral("TPWR(mW)") : QStringLiteral("settings")},
        {QStringLiteral("home"),
         QJsonObject{{QStringLiteral("latitude_deg"), track.home.latitudeDeg},
                     {QStringLiteral("longitude_deg"), track.home.longitudeDeg},
                     {QStringLiteral("altitude_m"), jsonNumber(track.homeAltitudeM)}}},
        {QStringLiteral("last_line_cut"), flight.log.lastLineCut},
        {QStringLiteral("lines_skipped"), static_cast<qint64>(flight.log.linesSkipped)},
    };
}

} // namespace

// An empty result has two meanings, told apart by flight: still empty when no log was asked for,
// filled when one was read. On exit status 2 flight is left as it was.
std::optional<int> readFlight(const MapOptions& options, std::istream& in,
                              std::optional<Flight>& flight, std::ostream& err) {
    if (options.logPath.empty()) {
        return std::nullopt;
    }
    LogRead read;
    if (options.logPath == "-") {
        try {
            // The iterators read the stream's buffer directly, so an exception thrown by the
            // buffer arrives in the handlers below instead of only setting the stream's bad bit.
            // The whole input is held in memory before it is parsed.
            const std::string bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
            read = readFlightLog(bytes);
        } catch (const std::bad_alloc&) {
            read.problem = LogProblem::unreadable;
            read.detail = "not enough memory for the log";
        } catch (const std::system_error& e) {
            // A closed standard input or a folder in its place fails its read.
            read.problem = LogProblem::unreadable;
            // Only the generic category carries an errno text worth showing, such as that of
            // EBADF; an error of another category gets the fixed words.
            read.detail = e.code().category() == std::generic_category()
                              ? e.code().message()
                              : std::string("it cannot be read to its end");
        }
    } else {
        read = readFlightLogFile(options.logPath);
    }
    if (!read.log) {
        err << "tamvela-map: --log " << shownText(options.logPath) << ": "
            << logProblemText(read.problem, read.detail) << '\n';
        return 2;
    }
    // Stays empty without a home in the options, and compareLog is told so by the empty optional.
    std::optional<GeoPosition> home;
    if (options.logHome) {
        home = GeoPosition{options.logHome->first, options.logHome->second};
    }
    // The comparison must be made before the next statement, which moves the log out of read.
    LogComparison comparison = compareLog(*read.log, options.settings.scenario, home);
    flight = Flight{std::move(*read.log), std::move(comparison)};
    return std::nullopt;
}

// Builds the text from the general to the particular: the counts and sources first, then what was
// left out, then the residuals. Optional findings add a line only where the comparison has them.
std::string flightSummaryLines(const Flight& flight, const MapOptions& options) {
    const LogSummary& s = flight.comparison.summary;
    std::string lines = "flight log " + shownText(options.logPath) + ": " +
                        std::to_string(s.rowsRead) + " rows read, " +
                        std::to_string(s.rowsCompared) + " compared; heights from " +
                        shownText(flight.log.altitudeColumn) + ", power from " +
                        (flight.log.powerLogged ? "TPWR(mW)" : "the settings") + '\n';
    if (flight.log.lastLineCut) {
        lines += "flight log: its last line is cut off and left out\n";
    }
    if (flight.log.linesSkipped > 0) {
        lines += "flight log: " + std::to_string(flight.log.linesSkipped) +
                 " lines with another number of fields than the column names left out\n";
    }
    // Leaving here keeps the empty median from being read below. The spread is read on the
    // strength of the median alone, so the comparison must set the two together.
    if (!s.medianResidualDb) {
        return lines + "measured - predicted: no row with a fix, a link and a prediction away "
                       "from home\n";
    }
    lines += "measured - predicted: median " + dbText(*s.medianResidualDb) +
             " dB, interquartile range " + dbText(*s.residualSpreadDb) + " dB\n";
    // The same pairing holds here: a best reflectivity must come with its spread.
    if (s.bestReflectivityPct) {
        lines += "least spread at reflectivity " + std::to_string(*s.bestReflectivityPct) +
                 " %: interquartile range " + dbText(*s.bestReflectivitySpreadDb) + " dB\n";
    }
    if (s.finerPatternM) {
        lines += "the interference pattern along the track is as fine as " +
                 significantNumberText(*s.finerPatternM, 2) + " m, finer than GPS error (" +
                 shortestNumberText(kGpsErrorM) +
                 " m): judge the fit on the envelope, not on single nulls\n";
    }
    return lines;
}

// Each object joins what the log said (line, time) with what the comparison worked out (distance,
// levels, residual). Power and the compared flag are plain values, so they are never null.
QJsonObject flightJson(const Flight& flight) {
    QJsonArray rows;
    for (std::size_t i = 0; i < flight.log.rows.size(); ++i) {
        const LogRow& logged = flight.log.rows[i];
        const RowComparison& row = flight.comparison.rows[i];
        rows.append(QJsonObject{
            {QStringLiteral("line"), static_cast<qint64>(logged.line)},
            {QStringLiteral("time"), jsonText(logged.timeText)},
            {QStringLiteral("time_s"), jsonNumber(logged.timeS)},
            {QStringLiteral("distance_m"), jsonNumber(row.distanceM)},
            {QStringLiteral("height_m"), jsonNumber(row.heightM)},
            {QStringLiteral("power_W"), row.powerW},
            {QStringLiteral("measured_dBm"), jsonNumber(row.measuredDbm)},
            {QStringLiteral("predicted_dBm"), jsonNumber(row.predictedDbm)},
            {QStringLiteral("residual_dB"), jsonNumber(row.residualDb)},
            {QStringLiteral("compared"), row.compared},
        });
    }
    return {{QStringLiteral("rows"), rows}, {QStringLiteral("summary"), summaryJson(flight)}};
}

bool writeFlightCsv(const Flight& flight, const std::string& name, OutputFile& file,
                    std::ostream& err) {
    // The names here and the fields joined in the loop must stay in the same order and number, as
    // nothing else ties a value to its column.
    bool written = file.write("line,time,time_s,distance_m,height_m,power_W,measured_dBm,"
                              "predicted_dBm,residual_dB,compared\n");
    // The first failed write ends the loop, so no further rows are tried.
    for (std::size_t i = 0; written && i < flight.log.rows.size(); ++i) {
        const LogRow& logged = flight.log.rows[i];
        const RowComparison& row = flight.comparison.rows[i];
        written = file.write(std::to_string(logged.line) + ',' + csvText(logged.timeText) + ',' +
                             csvNumber(logged.timeS) + ',' + csvNumber(row.distanceM) + ',' +
                             csvNumber(row.heightM) + ',' + shortestNumberText(row.powerW) + ',' +
                             csvNumber(row.measuredDbm) + ',' + csvNumber(row.predictedDbm) + ',' +
                             csvNumber(row.residualDb) + ',' + (row.compared ? "1" : "0") + '\n');
    }
    // commit is reached only when every write succeeded; a failure of either kind is reported with
    // the file's own reason.
    if (!written || !file.commit()) {
        err << "tamvela-map: cannot write " << shownText(name) << ": " << file.problem() << '\n';
        return false;
    }
    return true;
}

} // namespace tamvela
