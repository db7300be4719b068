#pragma once

#include "tools/options/map_options.h"

#include <functional>
#include <string>
#include <vector>

namespace tamvela {

// Where an option stands in --help.
enum class OptionGroup { setting, program, output };

// Applies the value (empty for a switch) given to an option as the user spelled it ("-o",
// "--band"); returns what is wrong with the value, or an empty text.
using ApplyOption = std::function<std::string(const std::string& spelled, const std::string& value,
                                              MapOptions& options)>;

// One command-line option, declared once: the parser, --help and so the man page are made
// from it.
struct MapOption {
    std::vector<std::string> names; // "h", "help": one letter for "-h", more for "--help"
    std::string valueName = {};     // "W" as in "--power W"; empty for a switch
    OptionGroup group = OptionGroup::output;
    ApplyOption apply;
    std::string defaultText = {}; // closes the description as "Default: ...", unless empty
    // Given at most once: a second value would silently take the place of the first.
    bool once = false;
    // The description as one text, which --help wraps; "\n" starts a new line, and "~" stands
    // for a blank that a line must not break at ("50~m").
    std::string help;
};

// Every option the tool takes, in the order --help lists them.
const std::vector<MapOption>& mapOptionTable();

// The option named name as a user writes it: "-o", "--band".
std::string spelledOption(const std::string& name);

} // namespace tamvela
