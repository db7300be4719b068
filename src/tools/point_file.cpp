#include "point_file.h"

#include "shown_text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>

namespace tamvela {

std::string readPointFile(std::istream& in, const std::string& shownName,
                          std::vector<Query>& points) {
    std::string firstProblem;
    std::size_t badLines = 0;
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        if (const auto point = readPoint(line)) {
            points.push_back({Query::Kind::point, point->first, point->second, {}});
            continue;
        }
        if (badLines++ == 0) {
            firstProblem = "--at-file " + shownName + ", line " + std::to_string(number) + ": '" +
                           shownQuote(line) + "' is not " + pointRule();
        }
    }
    if (badLines > 1) {
        firstProblem += " (" + std::to_string(badLines) + " bad lines in all)";
    }
    return firstProblem;
}

std::string expandPointFiles(std::vector<Query>& queries, std::istream& standardInput) {
    std::vector<Query> expanded;
    for (const Query& query : queries) {
        if (query.kind != Query::Kind::pointFile) {
            expanded.push_back(query);
            continue;
        }
        const bool fromInput = query.path == "-";
        const std::string shownName = fromInput ? "-" : shownText(query.path);
        std::ifstream file;
        if (!fromInput) {
            file.open(query.path, std::ios::binary);
            if (!file) {
                return "--at-file " + shownName + ": cannot read it: " + std::strerror(errno);
            }
        }
        std::istream& in = fromInput ? standardInput : file;
        errno = 0;
        std::string problem = readPointFile(in, shownName, expanded);
        if (in.bad()) {
            // A folder opens, and fails at its first read.
            return "--at-file " + shownName + ": cannot read it" +
                   (errno != 0 ? std::string(": ") + std::strerror(errno) : " to its end");
        }
        if (!problem.empty()) {
            return problem;
        }
    }
    queries = std::move(expanded);
    return {};
}

} // namespace tamvela
