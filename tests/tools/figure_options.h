#pragma once
// The options of a --figure run, for the tests of what the tool hands the figure.

#include "tools/options/map_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamvela {

// The options args give when a figure is asked for; a failed parse fails the calling test and
// gives the defaults, so that the test goes on to report what else is wrong.
inline MapOptions figureOptionsFor(std::vector<std::string> args) {
    args.insert(args.end(), {"--figure", "x.png"});
    auto parsed = parseMapOptions(args);
    EXPECT_TRUE(parsed.options) << parsed.error;
    return parsed.options.value_or(MapOptions{});
}

} // namespace tamvela
