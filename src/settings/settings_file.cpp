/*
 * Reads the text of a settings file into checked entries and writes entries back as such a text.
 * parseSettingsText cuts the text into lines and hands each to a SettingsParse, which remembers
 * whether the group has come and which keys were given; its entries() then makes the checks that
 * need the whole file and sorts the result. The first refusal ends the parse and leaves its kind,
 * its line and the words concerned in the caller's problem, which settingsProblemText turns into a
 * sentence. Apart from a switch's true or false, values are passed on unjudged.
 */
#include "settings/settings_file.h"

#include "model/text_to_number.h"
#include "settings/setting_keys.h"

#include <algorithm>
#include <cstdio>

namespace tamvela {

namespace {

// value in double quotes with the escapes the reader takes back: backslash, quote and the
// control characters a field can hold.
std::string inQuotes(std::string_view value) {
    std::string text = "\"";
    for (const char c : value) {
        // An unescaped line feed would split the entry in two when read back, and a bare quote
        // would close the value early. Each escape made here has its counterpart in unquoted.
        switch (c) {
        case '\\':
            text += "\\\\";
            break;
        case '"':
            text += "\\\"";
            break;
        case '\t':
            text += "\\t";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        default:
            text += c;
        }
    }
    return text + "\"";
}

// The text of a value written in quotes (the opening one first in quoted), or nothing when a
// quote does not close it at the end of the line or it holds an unknown escape.
std::optional<std::string> unquoted(std::string_view quoted) {
    std::string text;
    for (std::size_t i = 1; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '"') {
            // The closing quote must be the last character: "a" is taken, "a" b is not. Blanks
            // after the quote do no harm, since takeLine has trimmed them.
            return i + 1 == quoted.size() ? std::optional(text) : std::nullopt;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // Steps onto the escaped character, and refuses a backslash that ends the text, where
        // quoted[i] would lie past the end.
        if (++i == quoted.size()) {
            return std::nullopt;
        }
        switch (quoted[i]) {
        case '\\':
        case '"':
            text += quoted[i];
            break;
        case 't':
            text += '\t';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    // No closing quote was met. An escaped one does not count: in "a\" the last quote becomes part
    // of the text and the loop runs out.
    return std::nullopt;
}

// A switch's value in lower case when it is "true" or "false" in any case.
std::optional<std::string> switchWord(std::string_view value) {
    std::string word(value);
    // Lowers A to Z by hand, so the result does not depend on the locale: 'T' - 'A' + 'a' is 't'.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    if (word != "true" && word != "false") {
        return std::nullopt;
    }
    return word;
}

// The reader's state from line to line.
class SettingsParse {
public:
    explicit SettingsParse(SettingsFileProblem& problem) : problem_(problem) {}

    // Takes one line (without its line end); false, with the problem, when it is refused.
    bool takeLine(std::string_view line, int number) {
        // Set before any check, because refuse and the stored entries take their line number from
        // here.
        line_ = number;
        const auto control = std::find_if(line.begin(), line.end(), [](char c) {
            // char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and pass
            // for a control character. The whole line is searched, comments included.
            const auto byte = static_cast<unsigned char>(c);
            return (byte < 0x20 && c != '\t') || byte == 0x7F;
        });
        if (control != line.end()) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(*control));
            problem_ = {Kind::ControlCharacter, {}, {}, byte, line_};
            return false;
        }
        const std::string_view text = trimBlanks(line);
        if (text.empty() || text.front() == ';' || text.front() == '#') {
            return true;
        }
        // A lone "[" fails the test of its last character, so the text has at least two characters
        // here and size() - 2 cannot wrap around.
        if (text.front() == '[' && text.back() == ']') {
            return takeGroup(trimBlanks(text.substr(1, text.size() - 2)));
        }
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) {
            return refuse(Kind::NotALine, text);
        }
        // Only the first "=" divides: "a=b=c" gives the key "a" and the value "b=c".
        return takeEntry(trimBlanks(text.substr(0, equals)), trimBlanks(text.substr(equals + 1)));
    }

    std::optional<SettingEntries> entries() {
        if (!inGroup_ && !groupSeen_) {
            line_ = 0;
            refuse(Kind::NoGroup, {});
            return std::nullopt;
        }
        const auto has = [&](std::string_view key) {
            return std::any_of(entries_.begin(), entries_.end(),
                               [&](const SettingEntry& e) { return e.key == key; });
        };
        // Tested at the end because the two keys may stand in either order. Applied one after the
        // other, the later would silently override the earlier.
        if (has("band") && has("frequency")) {
            line_ = 0;
            refuse(Kind::BandAndFrequency, {});
            return std::nullopt;
        }
        // In the table's order, whatever the file's.
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const SettingEntry& a, const SettingEntry& b) {
                             return settingKeyIndex(a.key) < settingKeyIndex(b.key);
                         });
        return entries_;
    }

private:
    using Kind = SettingsFileProblem::Kind;

    bool refuse(Kind kind, std::string_view key, std::string_view value = {}) {
        problem_ = {kind, std::string(key), std::string(value), {}, line_};
        return false;
    }

    bool takeGroup(std::string_view name) {
        if (name != kSettingsGroup) {
            return refuse(Kind::UnknownGroup, name);
        }
        if (groupSeen_) {
            return refuse(Kind::GroupTwice, name);
        }
        // inGroup_ is not cleared again, since any further group line is refused.
        groupSeen_ = inGroup_ = true;
        return true;
    }

    bool takeEntry(std::string_view key, std::string_view written) {
        const SettingKey* setting = findSettingKey(key);
        // A known key ahead of the group line is refused too: "band" there is reported as "band",
        // while "colour" inside the group becomes "tamvela/colour".
        if (!inGroup_ || setting == nullptr) {
            // Named as QSettings named it before: with its group, none outside one.
            return refuse(Kind::UnknownKey,
                          inGroup_ ? std::string(kSettingsGroup) + "/" + std::string(key)
                                   : std::string(key));
        }
        const auto given = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const SettingEntry& e) { return e.key == key; });
        if (given != entries_.end()) {
            return refuse(Kind::KeyTwice, key);
        }
        std::string value(written);
        // Quotes are taken for any key, whatever its quotedInFile, which matters for writing
        // alone. A quote further inside an unquoted value is plain text.
        if (written.starts_with('"')) {
            const auto text = unquoted(written);
            if (!text) {
                return refuse(Kind::BadQuotes, key, written);
            }
            value = *text;
        }
        if (setting->grammar == ValueGrammar::onOff) {
            // Blanks inside the quotes are dropped for a switch, so " True " counts as true; other
            // values keep theirs.
            const auto word = switchWord(trimBlanks(value));
            if (!word) {
                return refuse(Kind::BadSwitch, key, value);
            }
            value = *word;
        }
        entries_.push_back({std::string(key), value, line_});
        return true;
    }

    SettingsFileProblem& problem_;
    SettingEntries entries_;
    int line_ = 0;
    bool groupSeen_ = false;
    bool inGroup_ = false;
};

} // namespace

std::optional<SettingEntries> parseSettingsText(std::string_view text,
                                                SettingsFileProblem& problem) {
    problem = {};
    // Left in place, the mark would become part of the first line, and a group line there would no
    // longer begin with "[".
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    SettingsParse parse(problem);
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a line feed left, end + 1 would wrap to 0 and the loop would never finish, so
        // the rest is removed whole. For "a\nb", end is 1 and two bytes go.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Takes off one carriage return; another one in the line is refused by takeLine as a
        // control character.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (!parse.takeLine(line, ++number)) {
            return std::nullopt;
        }
    }
    return parse.entries();
}

std::optional<SettingEntries> readSettingsFile(const std::string& path, SettingsSource source,
                                               SettingsFileProblem& problem) {
    const auto bytes = readSettingsBytes(path, source, problem);
    if (!bytes) {
        return std::nullopt;
    }
    return parseSettingsText(*bytes, problem);
}

std::string quotableText(std::string_view text) {
    constexpr std::size_t kMostShown = 80;
    std::string shown;
    // The limit counts bytes: a text of 80 is shown whole, one of 81 as its first 80 and "...".
    for (const char c : text.substr(0, std::min(text.size(), kMostShown))) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    if (text.size() > kMostShown) {
        shown += "...";
    }
    return shown;
}

std::string settingsProblemText(const SettingsFileProblem& problem) {
    using Kind = SettingsFileProblem::Kind;
    // The key can be any text from the file, even a whole line, so it is shortened before it goes
    // into a message, as the value is below.
    const std::string key = quotableText(problem.key);
    const std::string line = problem.line > 0 ? "line " + std::to_string(problem.line) + ": " : "";
    switch (problem.kind) {
    case Kind::None:
        return {};
    case Kind::NotReadable:
        return "cannot be read: " + problem.detail;
    case Kind::NotRegularFile:
        return "is not a file but a pipe or a device";
    case Kind::TooLarge:
        return "is larger than 1 MB, which no settings file is";
    case Kind::NoGroup:
        return "is not a settings file (an INI file with a [tamvela] group)";
    case Kind::UnknownGroup:
        return line + "[" + key + "] is no group; a settings file holds [tamvela] alone";
    case Kind::GroupTwice:
        return line + "[" + key + "] a second time; a settings file holds it once";
    case Kind::NotALine:
        return line + "'" + key + "' is neither a comment, a group nor key=value";
    case Kind::ControlCharacter:
        return line + "holds the control character " + problem.detail + ", which no setting takes";
    case Kind::UnknownKey:
        return line + "'" + key + "' is no setting; a settings file holds [tamvela] with " +
               settingKeyList();
    case Kind::KeyTwice:
        return line + key + " a second time; a settings file gives each key once";
    case Kind::BadQuotes:
        return line + key + " '" + quotableText(problem.value) +
               "': a quoted value ends at its line's end with a quote, and holds \\\\, \\\", "
               "\\t, \\n or \\r for a backslash, a quote, a tab, a line feed or a carriage "
               "return";
    case Kind::BadSwitch:
        return line + key + " must be true or false, not '" + quotableText(problem.value) + "'";
    case Kind::BandAndFrequency:
        return "names both a band and a frequency; keep one";
    }
    return {};
}

std::string settingsFileText(const SettingEntries& entries) {
    std::string text = "; Tamvela settings: open them in the window's map menu, or give them to\n"
                       "; tamvela-map --settings FILE. The keys are tamvela-map's options.\n[";
    text += kSettingsGroup;
    text += "]\n";
    for (const SettingEntry& entry : entries) {
        const SettingKey* setting = findSettingKey(entry.key);
        text += entry.key + "=";
        // Quotes keep blanks at a value's ends, which takeLine would otherwise trim on reading.
        text += setting != nullptr && setting->quotedInFile ? inQuotes(entry.value) : entry.value;
        text += '\n';
    }
    return text;
}

} // namespace tamvela
