#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvela {

// A settings file holds one group, [tamvela], whose keys are tamvela-map's option names and
// whose values are what those options take:
//
//     ; a comment: a line whose first character, blanks aside, is ";" or "#"
//     [tamvela]
//     band=2400
//     power="100mW"
//     threshold="-95 dBm"
//
// Nothing else: a line is blank, a comment, the group or key=value, and holds no control
// character but the tab (so that no message prints one). A value is the rest of its
// line, blanks around it aside, or a text in double quotes in which \\, \", \t, \n and \r stand
// for a backslash, a quote, a tab, a line feed and a carriage return. A ";" inside a value is
// part of it, a key is taken as written (no "%61" for "a"), and "@Variant(...)" is plain text.
// A key that is absent keeps its start value. Values are checked by whoever applies them.

// The INI group that holds the keys.
inline constexpr std::string_view kSettingsGroup = "tamvela";

// No settings file comes near this size; a larger input (or an endless device) is refused
// before it is read whole.
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1} << 20;

// One key of a settings file, its value as written (a switch's as "true" or "false") and the
// line it stands on (1 for the first; 0 where it was not read from a file). Two entries are
// equal when key and value are: where an entry stands does not change what it says.
struct SettingEntry {
    std::string key;
    std::string value;
    int line = 0;
    bool operator==(const SettingEntry& other) const {
        return key == other.key && value == other.value;
    }
};
using SettingEntries = std::vector<SettingEntry>;

// What is wrong with a settings file as a whole, before any value is looked at.
struct SettingsFileProblem {
    enum class Kind {
        None,
        NotReadable,      // detail: the system's reason
        NotRegularFile,   // a pipe or a device where only a file will do
        TooLarge,         // more than kMaxSettingsFileBytes
        NoGroup,          // no [tamvela] line at all
        UnknownGroup,     // key: the group as written
        GroupTwice,       // [tamvela] a second time
        NotALine,         // key: the line, neither blank, comment, group nor key=value
        ControlCharacter, // detail: the byte, as "0x1B"; a tab is a blank
        UnknownKey,       // key: the key as written, with its group
        KeyTwice,         // key
        BadQuotes,        // key: a quoted value not closed, an unknown escape, text after it
        BadSwitch,        // key, value: a switch that is neither true nor false
        BandAndFrequency, // both band and frequency
    };
    Kind kind = Kind::None;
    std::string key;
    std::string value;
    std::string detail;
    int line = 0; // where it was found, 0 for the file as a whole
};

// Where a settings file may come from. The tool reads whatever it is given, a pipe or a
// terminal included, and "-" as standard input; the window must never wait for a writer, so it
// takes regular files only.
enum class SettingsSource { anyInput, regularFileOnly };

// The bytes of the settings file at path (bytes as the system takes them), read once and at
// most kMaxSettingsFileBytes of them; nothing, and why in problem, when it cannot be opened or
// read, is a directory, is larger, or (for regularFileOnly) is no regular file.
std::optional<std::string> readSettingsBytes(const std::string& path, SettingsSource source,
                                             SettingsFileProblem& problem);

// The entries of a settings file's text, in the order of the key table; nothing, and why in
// problem, for anything outside the format above, a key outside the table, a key or the group
// given twice, a switch that is neither true nor false (any case), or both a band and a
// frequency. A leading UTF-8 byte-order mark and "\r\n" line ends are taken.
std::optional<SettingEntries> parseSettingsText(std::string_view text,
                                                SettingsFileProblem& problem);

// readSettingsBytes, then parseSettingsText.
std::optional<SettingEntries> readSettingsFile(const std::string& path, SettingsSource source,
                                               SettingsFileProblem& problem);

// The problem in the tool's English: "cannot be read: No such file or directory",
// "line 3: 'tamvela/colour' is no setting; ...".
std::string settingsProblemText(const SettingsFileProblem& problem);

// text as a message may quote it: at most about 80 characters, control characters as "?".
std::string quotableText(std::string_view text);

// The text of a settings file with these entries (which must be of the key table), in UTF-8:
// a comment, the group, then one key a line, texts in quotes.
std::string settingsFileText(const SettingEntries& entries);

} // namespace tamvela
