#pragma once

#include "model/scenario.h"
#include "settings/link_settings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvela {

// How a setting's value is written, in a settings file and on the command line alike.
enum class ValueGrammar {
    bandName,    // one of kBands' tool names: "35"
    megahertz,   // a number of MHz: "144.5", "0,5"
    power,       // the power field's grammar: W, mW or dBm
    gain,        // the gain field's grammar: a factor, dBi, dB or dBd
    metres,      // a number: "1.5", "1,5"
    wholeNumber, // a whole number: "30", "-10"
    scaleName,   // one of kMapScales' tool names: "1"
    onOff,       // a switch: no value on the command line, true or false in a file
    voltage,     // uV, dBuV or dBm at 50 ohm: "10uV", "-95 dBm"
    number,      // a number: "30", "0,15", "1e-3"
    choice,      // one of the names valueName lists: "vertical"
};

// Who gives a setting its meaning: the settings' own reading (the band, the power, the map's
// scale, ...), or the key table itself, for a switch or a plain number of the scenario and a
// setting of the link's, so that such a setting is a row here and its meaning in the model.
enum class SettingHome {
    own,      // read by code of its own
    scenario, // a flag of the Scenario turned on or (inverted) off, or a number of it
    link,     // one of LinkSettings' values, which setLinkSetting reads
};

// One setting, declared once: the tool's option and its --help line, the settings file's key,
// and what the window says of it are made from this row.
struct SettingKey {
    std::string name; // the option ("--height") and the file's key ("height")
    ValueGrammar grammar = ValueGrammar::metres;
    // The limits of a number (megahertz, metres, wholeNumber, number), both taken; for the
    // others 0.
    double lowest = 0;
    double highest = 0;
    std::string valueName = {};   // "M" as in "--height M"; empty for a switch
    std::string defaultText = {}; // closes --help's description as "Default: ...", unless empty
    std::string help = {};        // --help's description ("~": a blank no line breaks at)
    std::string germanLabel = {}; // what the window calls it: "Höhe"
    bool quotedInFile = false;    // written in quotes, as typed texts are
    SettingHome home = SettingHome::own;
    // A switch's flag, and whether turning the switch on clears it ("no-ground").
    bool Scenario::*flag = nullptr;
    bool inverted = false;
    // The scenario's number the setting gives: a real one ("height", "power") or a whole one
    // ("tilt"); the power's and the gain's are read by their fields' grammar.
    double Scenario::*number = nullptr;
    std::int32_t Scenario::*wholeNumber = nullptr;
    // A plain number of the link's ("roughness"): its field, which the scenario's of the same
    // meaning follows.
    double LinkSettings::*linkNumber = nullptr;
    // What a value must be, for the tool's message refusing another: "a number of metres".
    std::string valueWhat = {};
    // The name --json gives the flag or the number of the scenario's or the link's that the
    // setting gives ("roughness_m"); empty where --json writes the setting its own way.
    std::string jsonName = {};
};

// Every setting, in the order --help lists them and a written settings file holds them.
const std::vector<SettingKey>& settingKeys();

// The row named name ("height"), or nullptr for a name that is no setting.
const SettingKey* findSettingKey(std::string_view name);

// name's position in settingKeys(), or the table's size for a name that is no setting.
std::size_t settingKeyIndex(std::string_view name);

// The row named name, which must be one: for the code that gives a setting its meaning.
const SettingKey& settingKey(std::string_view name);

// The settings' names for messages: "band, frequency, ..., scale and threshold".
std::string settingKeyList();

// Whether value lies within key's limits (a NaN never does).
bool withinLimits(const SettingKey& key, double value);

// The tool names of a table of bands or scales, as "27|35|40" or "27, 35 or 40".
template <class Table>
std::string toolNames(const Table& table, std::string_view between, std::string_view last) {
    std::string names;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) {
            names += i + 1 == table.size() ? last : between;
        }
        names += table[i].toolName;
    }
    return names;
}

// The position in kBands, or in kMapScales, of a tool name ("35"), blanks (spaces, tabs)
// around it aside; nothing for a name the table has not.
std::optional<std::size_t> bandIndexForToolName(std::string_view name);
std::optional<std::size_t> scaleIndexForToolName(std::string_view name);

// Sets the scenario's field that the switch key stands for: "no-ground" on turns the ground
// off, "echo-only" and "isotropic" on turn those on. False for any other key.
bool applySwitchSetting(Scenario& scenario, std::string_view key, bool on);

// Whether the switch key is on in scenario: the reverse of applySwitchSetting. False for any
// other key.
bool switchSettingOn(const Scenario& scenario, std::string_view key);

// A number as briefly as it can be written without losing a digit: "8.57", "299.792458".
std::string shortNumber(double value);

} // namespace tamvela
