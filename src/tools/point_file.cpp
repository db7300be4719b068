#include "tools/point_file.h"

#include "settings/shown_text.h"
#include "support/descriptor_input.h"

#include <cerrno>
#include <cstring>
#include <istream>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace tamvela {

namespace {

// How many bad lines a file's report names one by one; the rest are counted.
constexpr std::size_t kShownBadLines = 10;

// A UTF-8 byte-order mark, which editors on Windows put before the first line and the settings
// file takes as well.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The line with a comment, a Windows line ending and, on the first line, a byte-order mark left
// out.
void dropNonPoint(std::string& line, std::size_t number) {
    if (number == 1 && line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
        line.erase(0, kByteOrderMark.size());
    }
    if (const auto hash = line.find('#'); hash != std::string::npos) {
        line.erase(hash);
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
}

// Closes a descriptor when it goes.
struct OpenDescriptor {
    int fd;
    ~OpenDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// The points of in, as readPointFile, with the stream made to throw where a read fails (a
// closed standard input, a folder) or memory runs out, rather than end as if the file did.
std::string readPointsThrowing(std::istream& in, const std::string& shownName,
                               std::vector<Query>& points) {
    const std::ios::iostate previous = in.exceptions();
    in.exceptions(std::ios::badbit);
    try {
        std::string problem = readPointFile(in, shownName, points);
        in.exceptions(previous);
        return problem;
    } catch (...) {
        in.clear();
        in.exceptions(previous);
        throw;
    }
}

// The points of the file of query, read from the file or, for "-", from standardInput; what is
// wrong with the file or one of its lines, or an empty text. Raises std::bad_alloc.
std::string readQueryFile(const Query& query, std::istream& standardInput,
                          std::vector<Query>& points) {
    const bool fromInput = query.path == "-";
    const std::string shownName = fromInput ? "-" : shownText(query.path);
    try {
        if (fromInput) {
            return readPointsThrowing(standardInput, shownName, points);
        }
        const OpenDescriptor file{::open(query.path.c_str(), O_RDONLY | O_CLOEXEC)};
        if (file.fd < 0) {
            return "--at-file " + shownName + ": cannot read it: " + std::strerror(errno);
        }
        DescriptorInput buffer(file.fd);
        std::istream in(&buffer);
        return readPointsThrowing(in, shownName, points);
    } catch (const std::system_error& e) {
        const bool systemReason = e.code().category() == std::generic_category();
        return "--at-file " + shownName + ": cannot read it" +
               (systemReason ? ": " + e.code().message() : std::string(" to its end"));
    }
}

} // namespace

std::string readPointFile(std::istream& in, const std::string& shownName,
                          std::vector<Query>& points) {
    std::string problems;
    std::size_t badLines = 0;
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        dropNonPoint(line, number);
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        if (const auto point = readPoint(line)) {
            points.push_back({Query::Kind::point, point->first, point->second, {}});
            continue;
        }
        if (badLines++ < kShownBadLines) {
            // The rule once; the lines after the first each on a line of their own.
            if (badLines > 1) {
                problems += '\n';
            }
            problems += "--at-file ";
            problems += shownName;
            problems += ", line ";
            problems += std::to_string(number);
            problems += ": '";
            problems += shownQuote(line);
            problems += "' is not ";
            problems += badLines == 1 ? pointRule() : std::string("a point either");
        }
    }
    if (badLines > 1) {
        problems +=
            "\n--at-file " + shownName + ": " + std::to_string(badLines) + " bad lines in all" +
            (badLines > kShownBadLines ? ", the first " + std::to_string(kShownBadLines) + " shown"
                                       : std::string());
    }
    return problems;
}

std::string expandPointFiles(std::vector<Query>& queries, std::istream& standardInput) {
    std::vector<Query> expanded;
    for (const Query& query : queries) {
        if (query.kind != Query::Kind::pointFile) {
            expanded.push_back(query);
            continue;
        }
        if (std::string problem = readQueryFile(query, standardInput, expanded); !problem.empty()) {
            return problem;
        }
    }
    queries = std::move(expanded);
    return {};
}

} // namespace tamvela
