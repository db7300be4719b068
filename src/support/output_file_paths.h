#pragma once

// What an output file asks of the paths it writes: their folder and last name, the file a
// symbolic link leads to, a name of one of the process's own descriptors, whether the user may
// replace a file, and the attributes a replacing file must keep. For the output file's own
// sources only.

#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

namespace tamvela::output_detail {

std::string directoryOf(const std::string& path);
std::string baseNameOf(const std::string& path);

// The file a rename must replace: a symbolic link is followed, so that the link stays and the
// file it names gets the new content, as writing the file in place would do.
std::string resolvedTarget(const std::string& path);

// The descriptor number in a name such as /dev/fd/1, /proc/self/fd/1 or /dev/stdout, or in a
// symbolic link that leads to one: a name of one of this process's own open descriptors.
std::optional<int> ownDescriptorNamed(std::string path);

// The longest file name the directory takes, or -1 with errno set (no such directory, ...).
long longestNameIn(const std::string& directory);

// The permissions a new file gets under the process's umask.
mode_t newFileMode();

// Whether a file of the effective user may replace the existing file info in directory by a
// rename: in a sticky folder (as /tmp) only the file's or the folder's owner may, or root.
bool mayRenameOver(const std::string& directory, const struct stat& info);

// Gives the file open as to every extended attribute of the file at from (its access control
// list among them), as a file that replaces it must keep them. False with errno set where one
// cannot be read or given; true where from's file system has none.
bool copyExtendedAttributes(const std::string& from, int to);

inline constexpr std::string_view kFileObstacle = "the file may not be written";
inline constexpr std::string_view kFolderObstacle = "its folder may not be written";

bool isPermissionError(int error);

} // namespace tamvela::output_detail
