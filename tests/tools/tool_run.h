#pragma once

#include "tools/map_tool.h"

#include <sstream>
#include <string>
#include <vector>

namespace tamvela {

// What one run of the tool in this process printed and returned.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

inline ToolRun runTool(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runMapTool(args, out, err);
    return {status, out.str(), err.str()};
}

} // namespace tamvela
