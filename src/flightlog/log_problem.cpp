/*
 * Gives each kind of log problem its English message; only an unreadable log takes detail into its
 * text, and there an empty detail leaves out the colon too.
 */
#include "log_problem.h"

namespace tamvela {

std::string logProblemText(LogProblem problem, const std::string& detail) {
    switch (problem) {
    case LogProblem::unreadable:
        return "the log cannot be read" + (detail.empty() ? std::string() : ": " + detail);
    case LogProblem::noColumns:
        return "the log has no line of column names; a radio's telemetry log starts with one "
               "(Date,Time,1RSS(dB),...)";
    case LogProblem::noPosition:
        return "the log has no positions: a GPS column is missing (a GPS on the model and its "
               "sensor discovered on the radio write one)";
    case LogProblem::noFix:
        return "the log has no positions: no row of its GPS column holds a fix";
    case LogProblem::noRssi:
        return "the log has no receiver level: an RSSI column in dBm (1RSS or 2RSS) is missing";
    case LogProblem::noAltitude:
        return "the log has no heights: an altitude column (Alt or GAlt) is missing";
    }
    // Reached only by a value that is no enumerator, since each case returns; the switch has no
    // default, so compilers can warn of a kind left out.
    return "the log cannot be used";
}

} // namespace tamvela
