#pragma once

#include <string>

namespace tamvela {

// Why a flight log cannot be used: each a kind, its text made in one place.
enum class LogProblem {
    unreadable, // the file cannot be read, or the CSV parser gave up
    noColumns,  // no line of column names
    noPosition, // no GPS column
    noFix,      // a GPS column, but no row with a position
    noRssi,     // neither 1RSS nor 2RSS
    noAltitude, // neither Alt nor GAlt
};

// The English text of a problem, detail (the system's reason for an unreadable file) after it.
std::string logProblemText(LogProblem problem, const std::string& detail = {});

} // namespace tamvela
