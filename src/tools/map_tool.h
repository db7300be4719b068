#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tamvela {

// Runs the tool: writes the requested files and point lines; messages go to err. A figure
// needs a QGuiApplication to exist. Returns the process exit status: 0 on success, 1 when a
// computation or a file failed, 2 for a bad command line.
// A progress line goes to err when progressOnErr (err is a terminal) and --quiet is not given.
// --at-file - reads its points from in; the overload without in has no standard input.
int runMapTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, bool progressOnErr = false);
int runMapTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool progressOnErr = false);

} // namespace tamvela
