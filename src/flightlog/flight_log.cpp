#include "flight_log.h"

#include "log_columns.h"
#include "model/system_error_text.h"
#include "support/whole_file.h"

#include <csv.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <locale>
#include <memory>
#include <sstream>

namespace tamvela {

namespace {

using Record = std::vector<std::string>;

// What libcsv's callbacks gather: every record of the file.
struct Records {
    std::vector<Record> records;
    Record current;
};

void onField(void* field, std::size_t size, void* data) {
    auto* records = static_cast<Records*>(data);
    records->current.emplace_back(static_cast<const char*>(field), size);
}

void onRecordEnd(int, void* data) {
    auto* records = static_cast<Records*>(data);
    records->records.push_back(std::move(records->current));
    records->current.clear();
}

// Splits the bytes into records with libcsv: quotes as RFC 4180 has them, blank lines and any
// mix of CR and LF as line ends. False where the parser runs out of memory.
bool parseRecords(std::string_view bytes, Records& records) {
    csv_parser parser{};
    if (csv_init(&parser, 0) != 0) {
        return false;
    }
    const std::unique_ptr<csv_parser, void (*)(csv_parser*)> owned(&parser, csv_free);
    if (csv_parse(&parser, bytes.data(), bytes.size(), onField, onRecordEnd, &records) !=
        bytes.size()) {
        return false;
    }
    return csv_fini(&parser, onField, onRecordEnd, &records) == 0;
}

std::optional<double> numberIn(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// "LAT LON" in degrees; none before a fix, where the field is empty or 0 0 (a receiver
// without a fix reports the crossing of the equator and the meridian).
std::optional<GeoPosition> positionIn(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t gap = text.find(' ', first);
    if (first == std::string::npos || gap == std::string::npos) {
        return std::nullopt;
    }
    const auto latitude = numberIn(std::string_view(text).substr(first, gap - first));
    const auto longitude = numberIn(std::string_view(text).substr(gap));
    if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180 ||
        (*latitude == 0 && *longitude == 0)) {
        return std::nullopt;
    }
    return GeoPosition{*latitude, *longitude};
}

// When a row was logged: the day of "YYYY-MM-DD" (0 where the log has no date) and the seconds
// of "HH:MM:SS.fff" after its midnight, apart so that a difference keeps the milliseconds.
struct LoggedTime {
    double days = 0;
    double seconds = 0;
};

std::optional<LoggedTime> loggedTime(const std::string& date, const std::string& time) {
    int hours = 0;
    int minutes = 0;
    double seconds = 0;
    char colon1 = 0;
    char colon2 = 0;
    std::istringstream in(time);
    in.imbue(std::locale::classic());
    if (!(in >> hours >> colon1 >> minutes >> colon2 >> seconds) || colon1 != ':' ||
        colon2 != ':' || hours < 0 || hours > 23 || minutes < 0 || minutes > 59 ||
        !(seconds >= 0 && seconds < 61)) {
        return std::nullopt;
    }
    double days = 0;
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    char dash1 = 0;
    char dash2 = 0;
    std::istringstream dateIn(date);
    dateIn.imbue(std::locale::classic());
    if (dateIn >> year >> dash1 >> month >> dash2 >> day && dash1 == '-' && dash2 == '-') {
        const std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(month),
                                              std::chrono::day(day)};
        if (ymd.ok()) {
            days = static_cast<double>(std::chrono::sys_days(ymd).time_since_epoch().count());
        }
    }
    return LoggedTime{days, hours * 3600.0 + minutes * 60.0 + seconds};
}

const std::string& field(const Record& record, std::optional<std::size_t> column) {
    static const std::string kNone;
    return column && *column < record.size() ? record[*column] : kNone;
}

std::optional<double> numberAt(const Record& record, std::optional<std::size_t> column) {
    return numberIn(field(record, column));
}

// The better antenna's level, none where the link was lost.
std::optional<double> measuredLevel(const Record& record, const LogColumns& columns) {
    if (const auto quality = numberAt(record, columns.linkQuality); quality && *quality <= 0) {
        return std::nullopt;
    }
    std::optional<double> best;
    for (const std::size_t column : columns.rssi) {
        const auto level = numberAt(record, column);
        // A receiver reports 0 for an antenna it does not hear (or does not have).
        if (level && *level < 0 && (!best || *level > *best)) {
            best = level;
        }
    }
    return best;
}

LogRow rowOf(const Record& record, const LogColumns& columns, std::size_t line) {
    LogRow row;
    row.line = line;
    row.timeText = field(record, columns.time);
    row.position = positionIn(field(record, columns.gps));
    if (const auto altitude = numberAt(record, columns.altitude)) {
        row.altitudeM = *altitude * columns.altitudeMetresPerUnit;
    }
    row.measuredDbm = measuredLevel(record, columns);
    if (const auto milliwatts = numberAt(record, columns.power); milliwatts && *milliwatts > 0) {
        row.powerW = *milliwatts / 1000;
    }
    return row;
}

LogRead refused(LogProblem problem, std::string detail = {}) {
    return {std::nullopt, problem, std::move(detail)};
}

std::optional<LogProblem> missingColumn(const LogColumns& columns) {
    if (!columns.gps) {
        return LogProblem::noPosition;
    }
    if (columns.rssi.empty()) {
        return LogProblem::noRssi;
    }
    if (!columns.altitude) {
        return LogProblem::noAltitude;
    }
    return std::nullopt;
}

} // namespace

LogRead readFlightLog(std::string_view bytes) {
    // A card pulled while the radio writes leaves the rest of the block zeros; a byte order
    // mark would join the first column's name.
    while (!bytes.empty() && bytes.back() == '\0') {
        bytes.remove_suffix(1);
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    Records parsed;
    if (!parseRecords(bytes, parsed)) {
        return refused(LogProblem::unreadable, "the CSV parser gave up (out of memory)");
    }
    if (parsed.records.empty()) {
        return refused(LogProblem::noColumns);
    }
    const Record& names = parsed.records.front();
    const LogColumns columns = findLogColumns(names);
    if (const auto missing = missingColumn(columns)) {
        return refused(*missing);
    }
    FlightLog log;
    log.altitudeColumn = columns.altitudeName;
    log.powerLogged = columns.power.has_value();
    // The radio ends every line it writes: a last line without its end and short of fields
    // was cut off.
    const bool lastEnded = !bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r');
    std::optional<LoggedTime> firstTime;
    for (std::size_t i = 1; i < parsed.records.size(); ++i) {
        const Record& record = parsed.records[i];
        if (record.size() != names.size()) {
            const bool last = i + 1 == parsed.records.size();
            if (last && !lastEnded && record.size() < names.size()) {
                log.lastLineCut = true;
            } else {
                ++log.linesSkipped;
            }
            continue;
        }
        LogRow row = rowOf(record, columns, i + 1);
        // Seconds after the first row with a time, across midnight where the log has dates.
        if (const auto time = loggedTime(field(record, columns.date), row.timeText)) {
            firstTime = firstTime.value_or(*time);
            row.timeS =
                (time->days - firstTime->days) * 86400 + (time->seconds - firstTime->seconds);
        }
        log.rows.push_back(std::move(row));
    }
    if (std::none_of(log.rows.begin(), log.rows.end(),
                     [](const LogRow& row) { return row.position.has_value(); })) {
        return refused(LogProblem::noFix);
    }
    return {std::move(log), LogProblem::unreadable, {}};
}

LogRead readFlightLogFile(const std::string& path) {
    WholeFile file = readWholeFile(path, {.maxBytes = kMaxLogBytes});
    switch (file.problem) {
    case WholeFile::Problem::none:
        return readFlightLog(file.bytes);
    case WholeFile::Problem::unreadable:
    case WholeFile::Problem::notRegularFile:
        return refused(LogProblem::unreadable, systemErrorText(file.error, Language::english));
    case WholeFile::Problem::tooLarge:
        return refused(LogProblem::unreadable, "it is larger than " +
                                                   std::to_string(kMaxLogBytes >> 20) +
                                                   " MB, far more than any flight's log");
    case WholeFile::Problem::outOfMemory:
        break;
    }
    return refused(LogProblem::unreadable, "not enough memory for the log");
}

} // namespace tamvela
