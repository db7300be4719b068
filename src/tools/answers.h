#pragma once

#include "model/link_stretches.h"
#include "tools/options/map_options.h"

#include <string>
#include <vector>

class QJsonObject;

namespace tamvela {

// The answer to one --at, --range or --ceiling query.
struct Answer {
    Query query;
    double microvolts = 0; // --at: the voltage
    LinkSearch search;     // --range, --ceiling: where the link holds
    std::string failure;   // why it cannot be computed ("floating-point overflow (...)"); empty
                           // when it was
};

// The answer to a --at, --range or --ceiling query in the settings of options; where the model
// fails, its failure. (An --at-file must have been read into points.)
Answer answerFor(const Query& query, const MapOptions& options);

// The answer's line of text output, as --at, --range and --ceiling print it.
std::string answerLine(const Answer& answer, const MapOptions& options);

// The message of a failed answer, for standard error: "at 100 m, 10 m: floating-point ...".
std::string answerFailureMessage(const Answer& answer);

// The answers and the settings they were computed for as one JSON document, with every number
// at full precision, ending in a newline, in parts written as the answers come, so that no
// more than one answer is held: its start, each answer (first: whether it is the first) and its
// end with the settings.
std::string answersJsonStart();
std::string answersJsonItem(const Answer& answer, const MapOptions& options, bool first);
// A flight log's "log" member, where one is given, stands between the answers and the settings.
std::string answersJsonEnd(const MapOptions& options, const std::string& version,
                           const QJsonObject* log = nullptr);

} // namespace tamvela
