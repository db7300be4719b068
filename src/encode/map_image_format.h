#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tamvela {

// The lossless formats -o writes ("png", "bmp", "ppm", and "tif", "tiff" where Qt has TIFF).
std::vector<std::string> mapImageFormats();

// The format a file name asks for: its extension in lower case ("tif" as "tiff"), PNG for a
// name without one (a pipe, /dev/stdout), no value for any other extension.
std::optional<std::string> mapImageFormatFor(const std::string& path);

} // namespace tamvela
