#pragma once

#include "model/scenario.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvela {

// A settings file is an INI file with one group, [tamvela], whose keys are tamvela-map's
// option names and whose values are what those options take:
//
//     [tamvela]
//     band=2400            ; or frequency=144.5, never both
//     power="100mW"        ; power and gain as typed, in quotes
//     gain="2.15 dBi"
//     height=1
//     tilt=30
//     reflectivity=100
//     no-ground=false      ; the three switches: true or false
//     echo-only=false
//     isotropic=false
//     scale=1
//     threshold="-95 dBm"  ; the receiver's sensitivity; absent when none is set
//
// A key that is absent keeps its start value. Values are checked by whoever applies them.

// Every key a settings file may hold, in the order a written file lists them.
inline constexpr std::array<std::string_view, 12> kSettingKeys{
    "band",         "frequency", "power",     "gain",      "height", "tilt",
    "reflectivity", "no-ground", "echo-only", "isotropic", "scale",  "threshold",
};

// The INI group that holds the keys.
inline constexpr std::string_view kSettingsGroup = "tamvela";

// Whether key is one of the three switches, whose values are "true" or "false".
bool isSwitchSetting(std::string_view key);

// Sets the scenario's field that the switch key stands for: "no-ground" true turns the ground
// off, "echo-only" and "isotropic" true turn those on. False for any other key.
bool applySwitchSetting(Scenario& scenario, std::string_view key, bool on);

// One key of a settings file and its value as written (a switch's as "true" or "false").
struct SettingEntry {
    std::string key;
    std::string value;
    bool operator==(const SettingEntry&) const = default;
};
using SettingEntries = std::vector<SettingEntry>;

// What is wrong with a settings file as a whole, before any value is looked at.
struct SettingsFileProblem {
    enum class Kind {
        None,
        NotReadable,      // detail: the system's reason
        NotSettings,      // not an INI file Qt can read
        UnknownKey,       // key: the key as written, with its group
        BadSwitch,        // key, value: a switch that is neither true nor false
        BandAndFrequency, // both band and frequency
    };
    Kind kind = Kind::None;
    std::string key;
    std::string value;
    std::string detail;
};

// The entries of the settings file at path, in the order of kSettingKeys; nothing, and why in
// problem, when it cannot be read, is not an INI file, holds a key outside kSettingKeys (or
// outside the group) or a switch that is neither true nor false, or names both a band and a
// frequency. A value written unquoted with commas ("0,5") is read whole.
std::optional<SettingEntries> readSettingsFile(const QString& path, SettingsFileProblem& problem);

// The problem in the tool's English: "cannot be read: No such file or directory".
std::string settingsProblemText(const SettingsFileProblem& problem);

// The text of a settings file with these entries (which must be of kSettingKeys), in UTF-8:
// a comment line, the group, then one key a line, texts in quotes.
std::string settingsFileText(const SettingEntries& entries);

} // namespace tamvela
