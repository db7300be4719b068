/*
 * Builds the table that describes each setting: its name, grammar, limits, help, German label and,
 * for plain fields, a pointer to the member that holds the value. The part functions supply the
 * rows, makeSettingKeys joins them, and settingKeys() builds the table once and shares it. Lookups
 * by name go through settingKeyIndex; the switch functions here and link_settings.cpp then reach
 * the fields through the row's member pointers. Building the table calls groundKey,
 * polarisationKey and receiverKey, so those must never look up a key themselves.
 */
#include "settings/setting_keys.h"

#include "model/bands.h"
#include "model/grounds.h"
#include "model/text_to_number.h"
#include "model/units.h"
#include "settings/link_settings.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

namespace tamvela {

namespace {

// The start settings, whose values --help names as the defaults.
constexpr Scenario kStart{};
// groundKeys and receiverKeys derive their default texts from this, so a changed start value in
// LinkSettings reaches them by itself.
constexpr LinkSettings kStartLink{};

// The model is meant for an antenna near the ground; far higher ones also give figures with
// numbers hundreds of digits long.
constexpr double kMaxAntennaHeightM = 10000;

// The pattern cos(τ + el) repeats every 360°, so these tilts point the antenna every way.
constexpr double kMaxTiltDeg = 180;

// Beyond any ground or water (εr about 80) and beyond metals (σ about 6e7 S/m), yet within
// the range where Fresnel's equations stay finite in doubles.
constexpr double kMaxPermittivity = 1e6;
constexpr double kMaxConductivitySPerM = 1e9;

// Far rougher than any field, where a rough ground no longer reflects at all.
constexpr double kMaxRoughnessM = 1000;

// A receiving antenna's gain and a cable's losses, in dB, far beyond any real one's (the
// window's dialog takes the same).
constexpr double kMaxReceiverDb = 100;

// Blanks around value are dropped, but its case counts, and the first match wins. Any table with
// size() and rows holding a toolName will do; here these are kBands and kMapScales.
template <class Table>
std::optional<std::size_t> toolNameIndex(const Table& table, std::string_view value) {
    value = trimBlanks(value);
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].toolName == value) {
            return i;
        }
    }
    return std::nullopt;
}

// What --band says of the bands: the window's with the wavelengths it draws with, the others
// with the free-space rule.
std::string bandHelp() {
    // Bands below this index are the window's, so kBands must list those first. There must be at
    // least one, since the text below names kBands[windowBands - 1] as the last of them.
    const auto windowBands = static_cast<std::size_t>(kWindowBandCount);
    std::string wavelengths; // "11.1, 8.57, ..."
    std::string others;      // "868, ... and 2400"
    for (std::size_t i = 0; i < kBands.size(); ++i) {
        if (i < windowBands) {
            wavelengths += (i == 0 ? "" : ", ") + shortNumber(kBands[i].wavelengthM);
            continue;
        }
        // The first of the other bands gets no separator, the table's last gets " and ", those
        // between get ", ": three others read "A, B and C".
        if (i > windowBands) {
            others += i + 1 == kBands.size() ? " and " : ", ";
        }
        others += kBands[i].toolName;
    }
    // The wavelength at 1 MHz serves as the numerator of the free-space rule: at 100 MHz the wave
    // is a hundredth of that many metres.
    return "frequency band in MHz; " + std::string(kBands.front().toolName) + " to " +
           std::string(kBands[windowBands - 1].toolName) + " use the window's wavelengths (" +
           wavelengths + " m), " + others + " " + shortNumber(wavelengthForMegahertz(1)) +
           "/MHZ m.";
}

// The signal sent: band or frequency, power, gain.
std::vector<SettingKey> signalKeys() {
    using enum ValueGrammar;
    // Members a row does not name keep SettingKey's defaults. "band" and "frequency" have no
    // member pointer, so no field can be reached through their rows, and "frequency" has no
    // default text because it stands in for a band. "power" and "gain" do point to their fields,
    // but their text may carry a unit, so it needs converting first: "20 dBm" is stored as 0.1 W,
    // "2.15 dBi" as a factor of about 1.64.
    const std::string wavelength = shortNumber(wavelengthForMegahertz(1)) + "/MHZ m";
    return {
        {.name = "band",
         .grammar = bandName,
         .valueName = toolNames(kBands, "|", "|"),
         .defaultText = std::string(kBands[kStartBandIndex].toolName),
         .help = bandHelp(),
         .germanLabel = "Band"},
        {.name = "frequency",
         .grammar = megahertz,
         .lowest = kMinMegahertz,
         .highest = kMaxMegahertz,
         .valueName = "MHZ",
         .help = "any frequency in MHz instead of a band, " + shortNumber(kMinMegahertz) + " to " +
                 shortNumber(kMaxMegahertz) + " (" + shortNumber(kMaxMegahertz / 1000) +
                 "~GHz): wavelength " + wavelength,
         .germanLabel = "Frequenz"},
        {.name = "power",
         .grammar = power,
         .valueName = "W",
         .defaultText = shortestNumberText(kStart.P),
         .help = "transmitter power in W, 0 or more, or in mW or dBm with \"mW\" or \"dBm\" after "
                 "it, as the window's field reads it: 0.1, 0,5, 2.5e-3, 100mW, \"0.5~W\", "
                 "\"20~dBm\" (0.1~W); anything else is refused.",
         .germanLabel = "Leistung",
         .quotedInFile = true,
         .number = &Scenario::P,
         .valueWhat = "a power in W, mW or dBm such as 0.5, 0,5, 100mW, \"0.5 W\" or \"20 dBm\"",
         .jsonName = "power_W"},
        {.name = "gain",
         .grammar = gain,
         .valueName = "G",
         .defaultText = shortestNumberText(kStart.Gt),
         .help = "antenna gain as a linear factor, 0 or more, or in dBi with \"dBi\" or \"dB\" "
                 "after it, or in dBd with \"dBd\" (2.15~dB more in dBi): 0.3, 0,3, \"2.15~dBi\" "
                 "(a factor of 1.64), \"3~dB\", \"0~dBd\".",
         .germanLabel = "Gewinn",
         .quotedInFile = true,
         .number = &Scenario::Gt,
         .valueWhat = "a gain factor or a gain in dBi or dBd such as 0.3, 0,3, \"2.15 dBi\" or "
                      "\"0 dBd\"",
         .jsonName = "gain"},
    };
}

// The antenna: its height and tilt, and the ground's reflectivity under it.
std::vector<SettingKey> antennaKeys() {
    using enum ValueGrammar;
    // The member pointer must suit the field's type: number for the height, wholeNumber for the
    // tilt and the reflectivity. The help for height and tilt is built from the same constants as
    // the limits, so they change together; the reflectivity's 0 and 100 are written out in both
    // places and must be kept in step by hand.
    return {
        {.name = "height",
         .grammar = metres,
         .lowest = 0,
         .highest = kMaxAntennaHeightM,
         .valueName = "M",
         .defaultText = decimalsNumberText(kStart.txHeight, 1),
         .help = "antenna height in m, 0 to " + shortNumber(kMaxAntennaHeightM) + ".",
         .germanLabel = "Antennenhöhe",
         .home = SettingHome::scenario,
         .number = &Scenario::txHeight,
         .valueWhat = "a number of metres",
         .jsonName = "antenna_height_m"},
        {.name = "tilt",
         .grammar = wholeNumber,
         .lowest = -kMaxTiltDeg,
         .highest = kMaxTiltDeg,
         .valueName = "DEG",
         .defaultText = std::to_string(kStart.tiltDeg),
         .help = "antenna tilt in whole degrees, " + shortNumber(-kMaxTiltDeg) + " to " +
                 shortNumber(kMaxTiltDeg) + "; a positive tilt turns the beam down.",
         .germanLabel = "Antennenwinkel",
         .home = SettingHome::scenario,
         .wholeNumber = &Scenario::tiltDeg,
         .valueWhat = "a whole number of degrees",
         .jsonName = "tilt_deg"},
        {.name = "reflectivity",
         .grammar = wholeNumber,
         .lowest = 0,
         .highest = 100,
         .valueName = "PCT",
         .defaultText = std::to_string(kStart.reflectivityPct),
         .help = "ground reflectivity, 0 to 100 percent.",
         .germanLabel = "Reflektivität",
         .home = SettingHome::scenario,
         .wholeNumber = &Scenario::reflectivityPct,
         .valueWhat = "a whole percentage",
         .jsonName = "reflectivity_percent"},
    };
}

// The switches of the model.
std::vector<SettingKey> switchKeys() {
    using enum ValueGrammar;
    // "no-ground" is the one inverted switch: turning it on sets groundOn to false. Its German
    // label and jsonName follow the field's sense, "ground on", not the key's, so whoever shows
    // them must use the field's value and not the switch's.
    return {
        {.name = "no-ground",
         .grammar = onOff,
         .help = "the ground does not reflect",
         .germanLabel = "Erde an",
         .home = SettingHome::scenario,
         .flag = &Scenario::groundOn,
         .inverted = true,
         .jsonName = "ground"},
        {.name = "echo-only",
         .grammar = onOff,
         .help = "only the reflected ray counts (\"nur Echo\")",
         .germanLabel = "nur Echo",
         .home = SettingHome::scenario,
         .flag = &Scenario::echoOnly,
         .jsonName = "echo_only"},
        {.name = "isotropic",
         .grammar = onOff,
         .help = "the antenna radiates equally in all directions (\"Kugelstrahler\")",
         .germanLabel = "Kugelstrahler",
         .home = SettingHome::scenario,
         .flag = &Scenario::isotropic,
         .jsonName = "isotropic"},
    };
}

// The ground's electrical constants.
std::vector<SettingKey> groundKeys() {
    using enum ValueGrammar;
    // The names come from kGrounds, the table groundChoiceForKey searches, so a ground added there
    // is both listed and accepted. "own" is missing because the key does not take it as a value.
    std::string grounds = "curve";
    for (const NamedGround& ground : kGrounds) {
        grounds += '|';
        grounds += ground.key;
    }
    // "permittivity" and "conductivity" have limits but no linkNumber: their fields are optional
    // values inside GroundChoice, which a pointer to a double of LinkSettings cannot reach, so
    // setLinkSetting finds them by name and uses these rows for the limits. They have no default
    // text either, since a constant not given depends on the named ground and the frequency.
    // "ground" and "polarisation" are choices that link_settings.cpp matches by name.
    return {
        {.name = "ground",
         .grammar = choice,
         .valueName = grounds,
         .defaultText = std::string(groundKey(kStartLink.ground)),
         .help = "what the ground is: the model's fixed curve of the grazing angle, or a ground "
                 "whose reflection Fresnel's equations give from its permittivity and "
                 "conductivity at the frequency (ITU-R P.527, P.2040). The reflectivity then "
                 "weakens that reflection further (100: the ground's own).",
         .germanLabel = "Boden",
         .home = SettingHome::link},
        {.name = "permittivity",
         .grammar = number,
         .lowest = 1,
         .highest = kMaxPermittivity,
         .valueName = "EPS",
         .help = "the ground's relative permittivity, 1 or more; alone, with the conductivity of "
                 "--ground's ground (medium dry unless named).",
         .germanLabel = "Permittivität",
         .home = SettingHome::link,
         .valueWhat = "a relative permittivity"},
        {.name = "conductivity",
         .grammar = number,
         .lowest = 0,
         .highest = kMaxConductivitySPerM,
         .valueName = "S",
         .help = "the ground's conductivity in S/m, 0 or more; alone, with the permittivity of "
                 "--ground's ground (medium dry unless named).",
         .germanLabel = "Leitfähigkeit",
         .home = SettingHome::link,
         .valueWhat = "a conductivity in S/m"},
        {.name = "polarisation",
         .grammar = choice,
         .valueName = "vertical|horizontal",
         .defaultText = std::string(polarisationKey(kStartLink.polarisation)),
         .help = "the plane of the field, for a ground other than the curve.",
         .germanLabel = "Polarisation",
         .home = SettingHome::link},
        {.name = "roughness",
         .grammar = metres,
         .lowest = 0,
         .highest = kMaxRoughnessM,
         .valueName = "M",
         .defaultText = shortestNumberText(kStartLink.roughnessM),
         .help = "the ground's roughness, the standard deviation of its height in m, for a ground "
                 "other than the curve: it reflects less the steeper the ray, grazing rays whole.",
         .germanLabel = "Rauigkeit",
         .home = SettingHome::link,
         .linkNumber = &LinkSettings::roughnessM,
         .valueWhat = "a number of metres",
         .jsonName = "roughness_m"},
    };
}

// The receiver's side of the link budget.
std::vector<SettingKey> receiverKeys() {
    using enum ValueGrammar;
    // The gain may be negative, but losses are given as a positive number: 3 means 3 dB lost, and
    // setLinkSetting refuses -3. The 16.2 dB in the help is fixed text, not worked out from the
    // model, so it must be revised if either way of getting the receiver voltage changes. The
    // names in valueName must be those receiverForKey accepts.
    return {
        {.name = "receiver",
         .grammar = choice,
         .valueName = "model|friis",
         .defaultText = std::string(receiverKey(kStartLink.receiver)),
         .help = "what the receiver voltage is: the model's (a quarter-wave whip less a tenth), "
                 "or Friis' received power at a 50~ohm input, with --rx-gain and --losses; at "
                 "0~dBi and no losses Friis' level is 16.2~dB above the model's.",
         .germanLabel = "Empfänger",
         .home = SettingHome::link},
        {.name = "rx-gain",
         .grammar = number,
         .lowest = -kMaxReceiverDb,
         .highest = kMaxReceiverDb,
         .valueName = "DBI",
         .defaultText = shortestNumberText(kStartLink.rxGainDbi),
         .help = "the receiving antenna's gain in dBi, with --receiver friis.",
         .germanLabel = "Antennengewinn",
         .home = SettingHome::link,
         .linkNumber = &LinkSettings::rxGainDbi,
         .valueWhat = "a gain in dBi",
         .jsonName = "rx_gain_dBi"},
        {.name = "losses",
         .grammar = number,
         .lowest = 0,
         .highest = kMaxReceiverDb,
         .valueName = "DB",
         .defaultText = shortestNumberText(kStartLink.rxLossesDb),
         .help = "the losses in dB between the receiving antenna and the input (cables, "
                 "connectors), with --receiver friis.",
         .germanLabel = "Verluste",
         .home = SettingHome::link,
         .linkNumber = &LinkSettings::rxLossesDb,
         .valueWhat = "losses in dB",
         .jsonName = "losses_dB"},
    };
}

// The map's scale and the sensitivity.
std::vector<SettingKey> mapKeys() {
    using enum ValueGrammar;
    // Neither row has a member pointer, so nothing can be stored through the table for them. The
    // default "10uV" is written by hand and must agree with the start values of Threshold, 10 and
    // "10 uV". The scale names appear twice, joined with bars as the value's pattern and with
    // commas in the help, both from kMapScales.
    return {
        {.name = "scale",
         .grammar = scaleName,
         .valueName = toolNames(kMapScales, "|", "|"),
         .defaultText = std::string(kMapScales[kStartScaleIndex].toolName),
         .help = "sets the metres per pixel as the window's scale does: the scale's width (" +
                 toolNames(kMapScales, ", ", " or ") +
                 "~km) divided by the map's width in pixels, rounded to whole metres.",
         .germanLabel = "Massstab"},
        {.name = "threshold",
         .grammar = voltage,
         .valueName = "V",
         .defaultText = "10uV",
         .help = "the voltage the link needs, in uV (10, 10uV), dBuV (20dBuV) or dBm at 50~ohm "
                 "(-95dBm), for --range and --ceiling; in a figure, a line on the profiles and a "
                 "contour on the map; in the map of -o, that contour (the map is then held "
                 "whole).",
         .germanLabel = "Empfindlichkeit",
         .quotedInFile = true},
    };
}

// The rows in the order --help lists them and a settings file holds them.
std::vector<SettingKey> makeSettingKeys() {
    std::vector<SettingKey> keys;
    // The order of this list is the order of the table and thus of settingKeyList. A new group of
    // keys must be added here, or findSettingKey will not know its names.
    for (auto* part : {signalKeys, antennaKeys, switchKeys, groundKeys, receiverKeys, mapKeys}) {
        std::vector<SettingKey> rows = part();
        // Each row owns several strings, so the rows are moved out of the temporary vector instead
        // of copied.
        keys.insert(keys.end(), std::make_move_iterator(rows.begin()),
                    std::make_move_iterator(rows.end()));
    }
    return keys;
}

} // namespace

const std::vector<SettingKey>& settingKeys() {
    // Built on the first call, and only once even if several threads call together. Calling
    // settingKeys() from within makeSettingKeys would enter this initialisation again, which is
    // undefined behaviour. The vector is const and lives until the program ends, so references and
    // pointers to its rows stay valid.
    static const std::vector<SettingKey> table = makeSettingKeys();
    return table;
}

// An unknown name gives the table's size, one past the last index, so the result must be checked
// before use. Names are compared exactly, without trimming blanks or ignoring case.
std::size_t settingKeyIndex(std::string_view name) {
    const auto& table = settingKeys();
    return static_cast<std::size_t>(
        std::find_if(table.begin(), table.end(),
                     [&](const SettingKey& k) { return k.name == name; }) -
        table.begin());
}

// The pointer refers to the shared table, so callers may keep it but must not free it. Use this
// for names that come from the user, where nullptr is an ordinary answer.
const SettingKey* findSettingKey(std::string_view name) {
    const std::size_t index = settingKeyIndex(name);
    return index < settingKeys().size() ? &settingKeys()[index] : nullptr;
}

// For names known to have a row: an unknown one makes at() throw std::out_of_range.
const SettingKey& settingKey(std::string_view name) {
    return settingKeys().at(settingKeyIndex(name));
}

std::string settingKeyList() {
    const auto& table = settingKeys();
    std::string list;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) {
            // Only the last name is preceded by " and ", so the list runs "band, frequency, ...,
            // scale and threshold".
            list += i + 1 == table.size() ? " and " : ", ";
        }
        list += table[i].name;
    }
    return list;
}

// Both limits belong to the range: a permittivity of 1 is taken, 0.99 is not. NaN is refused as
// well, since each comparison with it is false.
bool withinLimits(const SettingKey& key, double value) {
    return value >= key.lowest && value <= key.highest;
}

// The index is one into the whole of kBands, the window's bands and the others alike.
std::optional<std::size_t> bandIndexForToolName(std::string_view name) {
    return toolNameIndex(kBands, name);
}

std::optional<std::size_t> scaleIndexForToolName(std::string_view name) {
    return toolNameIndex(kMapScales, name);
}

// Returns false and leaves the scenario alone when the key is unknown or is not a switch, so a
// caller can go on to try it as another kind of setting.
bool applySwitchSetting(Scenario& scenario, std::string_view key, bool on) {
    const SettingKey* row = findSettingKey(key);
    if (row == nullptr || row->flag == nullptr) {
        return false;
    }
    // For an inverted key this stores the opposite of on: "no-ground" on gives true != true, so
    // groundOn becomes false. "echo-only" on gives true != false and stores true.
    scenario.*row->flag = on != row->inverted;
    return true;
}

// Undoes the inversion of applySwitchSetting: with groundOn false, "no-ground" gives false != true
// and so counts as on. A key that is not a switch also gives false, which cannot be told from a
// switch that is off.
bool switchSettingOn(const Scenario& scenario, std::string_view key) {
    const SettingKey* row = findSettingKey(key);
    return row != nullptr && row->flag != nullptr && scenario.*row->flag != row->inverted;
}

std::string shortNumber(double value) {
    char text[32];
    // Ten significant digits hide the rounding noise of doubles and drop trailing zeros, while
    // limits such as 1000000 still appear without an exponent. The longest result, with sign and a
    // three-digit exponent, has 17 characters and fits the buffer.
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

} // namespace tamvela
