// Reading a settings file's bytes once and bounded, whatever the path names: a file, a pipe,
// a device, standard input.
#include "settings/settings_file.h"

#include "support/whole_file.h"

#include <cstring>

namespace tamvela {

std::optional<std::string> readSettingsBytes(const std::string& path, SettingsSource source,
                                             SettingsFileProblem& problem) {
    using Kind = SettingsFileProblem::Kind;
    problem = {};
    const bool regularOnly = source == SettingsSource::regularFileOnly;
    WholeFile file = readWholeFile(path, {.maxBytes = kMaxSettingsFileBytes,
                                          .regularOnly = regularOnly,
                                          .dashIsInput = !regularOnly});
    switch (file.problem) {
    case WholeFile::Problem::none:
        return std::move(file.bytes);
    case WholeFile::Problem::unreadable:
        problem = {Kind::NotReadable, {}, {}, std::strerror(file.error), 0};
        break;
    case WholeFile::Problem::notRegularFile:
        problem = {Kind::NotRegularFile, {}, {}, {}, 0};
        break;
    case WholeFile::Problem::tooLarge:
    case WholeFile::Problem::outOfMemory: // a megabyte that does not fit is refused as too much
        problem = {Kind::TooLarge, {}, {}, {}, 0};
        break;
    }
    return std::nullopt;
}

} // namespace tamvela
