#pragma once
// Folders and files for the tests that run tamvela-map and look at what it left behind.

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>

// What a file held before the run, which a failed run must leave as it was.
inline constexpr const char* kOldContent = "the old file, which must survive\n";

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The names of the entries of directory.
inline std::set<std::string> namesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().native());
    }
    return names;
}

// A folder every user may write and replace files in (not sticky as /tmp), so that nobody
// can use it too.
class SharedFolder {
public:
    SharedFolder() {
        path_ = dir_.path().toStdString();
        ::chmod(path_.c_str(), 0777);
    }
    bool valid() const { return dir_.isValid(); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    QTemporaryDir dir_;
    std::string path_;
};
