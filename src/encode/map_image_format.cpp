/*
 * Lists the file formats for maps and picks one from a path's last extension, accepting only what
 * the list holds.
 */
#include "map_image_format.h"

#include <QImageWriter>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tamvela {

std::vector<std::string> mapImageFormats() {
    std::vector<std::string> formats{"png", "bmp", "ppm"};
    if (QImageWriter::supportedImageFormats().contains("tiff")) {
        formats.insert(formats.end(), {"tif", "tiff"});
    }
    return formats;
}

std::optional<std::string> mapImageFormatFor(const std::string& path) {
    // The extension is found by hand: std::filesystem gives ".." none, which would make it PNG.
    const std::string name = std::filesystem::path(path).filename().native();
    const auto dot = name.rfind('.');
    // A leading dot starts a hidden name, not an extension, so ".bmp" gives PNG. "map." and ".."
    // have an empty extension and give no value.
    if (dot == std::string::npos || dot == 0) {
        return "png";
    }
    std::string extension = name.substr(dot + 1);
    // std::tolower needs an unsigned char value; a negative char would be undefined.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto formats = mapImageFormats();
    if (std::find(formats.begin(), formats.end(), extension) == formats.end()) {
        return std::nullopt;
    }
    return extension == "tif" ? std::string("tiff") : extension;
}

} // namespace tamvela
