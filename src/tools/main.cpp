#include "map_tool.h"
#include "output_file.h"

#include <csignal>
#include <iostream>

int main(int argc, char* argv[]) {
    // Past a file size limit (ulimit -f) a write then fails with "File too large", which the
    // tool reports, instead of the signal ending it half-way through a file.
    std::signal(SIGXFSZ, SIG_IGN);
    tamvela::removeTemporaryFileOnSignals();
    return tamvela::runMapTool(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                               std::cerr);
}
