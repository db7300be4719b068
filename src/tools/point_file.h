#pragma once

#include "tools/options/map_options.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace tamvela {

// The points of a point file read from in: one "DISTANCE,HEIGHT" a line as --at takes it,
// blank lines and text from "#" on left out, a line ending of "\r\n" taken as "\n", a UTF-8
// byte-order mark before the first line too. Returns what is wrong with the first ten bad lines,
// one a line, each naming shownName and the line's number, and how many lines are bad in all
// where more than one is; an empty text when every line is good, the points then in points.
std::string readPointFile(std::istream& in, const std::string& shownName,
                          std::vector<Query>& points);

// The queries with each --at-file replaced by the points of its file, read from the file or,
// for "-", from standardInput, whose failed reads must make it bad rather than end it (as
// DescriptorInput does). What is wrong with a file that cannot be read or with its lines
// ("--at-file p.txt, line 3: ..."), or an empty text. Raises std::bad_alloc where the points
// do not fit into memory.
std::string expandPointFiles(std::vector<Query>& queries, std::istream& standardInput);

} // namespace tamvela
