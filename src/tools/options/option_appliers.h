#pragma once

#include "settings/setting_keys.h"
#include "tools/options/map_options.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tamvela {

// What each option does with its value: reads it, refuses it with a message that names the
// option as the user spelled it, or sets the options it stands for. Each returns what is wrong
// with the value, or an empty text.

// The settings.
std::string applySettingsFile(const std::string& spelled, const std::string& path,
                              MapOptions& options);
// A setting of the key table, named by its key ("tilt"), as the settings both programs share
// read it; a switch given as an option has no value and is turned on.
std::string applySetting(std::string_view key, const std::string& spelled, const std::string& value,
                         MapOptions& options);
std::string applySize(const std::string& spelled, const std::string& value, MapOptions& options);

// How the program runs.
std::string applyThreads(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyQuiet(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyHelp(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyVersion(const std::string& spelled, const std::string& value, MapOptions& options);

// The outputs.
std::string applyMapFile(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyFigureFile(const std::string& spelled, const std::string& value,
                            MapOptions& options);
std::string applyFigureFormat(const std::string& spelled, const std::string& value,
                              MapOptions& options);
std::string applyProfile(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyTitle(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyCsvFile(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyCsvAxes(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyJson(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyAt(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyAtFile(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyRange(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyCeiling(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyStep(const std::string& spelled, const std::string& value, MapOptions& options);
std::string applyVersus(const std::string& spelled, const std::string& value, MapOptions& options);

} // namespace tamvela
