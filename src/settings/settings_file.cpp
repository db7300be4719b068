#include "settings/settings_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace tamvela {

namespace {

constexpr std::array<std::string_view, 3> kSwitchKeys{"no-ground", "echo-only", "isotropic"};

// Keys whose values are numbers or names that need no quotes.
constexpr std::array<std::string_view, 6> kPlainKeys{"band", "frequency",    "height",
                                                     "tilt", "reflectivity", "scale"};

bool contains(const auto& table, std::string_view key) {
    return std::find(table.begin(), table.end(), key) != table.end();
}

// value in double quotes, as QSettings reads a quoted value back: backslash, quote and the
// control characters a field can hold escaped.
std::string inQuotes(std::string_view value) {
    std::string text = "\"";
    for (const char c : value) {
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

} // namespace

bool isSwitchSetting(std::string_view key) {
    return contains(kSwitchKeys, key);
}

bool applySwitchSetting(Scenario& scenario, std::string_view key, bool on) {
    if (key == "no-ground") {
        scenario.groundOn = !on;
    } else if (key == "echo-only") {
        scenario.echoOnly = on;
    } else if (key == "isotropic") {
        scenario.isotropic = on;
    } else {
        return false;
    }
    return true;
}

std::optional<SettingEntries> readSettingsFile(const QString& path, SettingsFileProblem& problem) {
    using Kind = SettingsFileProblem::Kind;
    problem = {};
    // QSettings takes a missing or unreadable file for an empty one; the user must hear why.
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        problem = {Kind::NotReadable, {}, {}, "Is a directory"};
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        problem = {Kind::NotReadable, {}, {}, file.errorString().toStdString()};
        return std::nullopt;
    }
    file.close();
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        problem = {Kind::NotSettings, {}, {}, {}};
        return std::nullopt;
    }
    const QString prefix =
        QString::fromLatin1(kSettingsGroup.data(), static_cast<qsizetype>(kSettingsGroup.size())) +
        QLatin1Char('/');
    for (const QString& key : settings.allKeys()) {
        const std::string name = key.mid(prefix.size()).toStdString();
        if (!key.startsWith(prefix) || !contains(kSettingKeys, name)) {
            problem = {Kind::UnknownKey, key.toStdString(), {}, {}};
            return std::nullopt;
        }
    }
    SettingEntries entries;
    for (const std::string_view key : kSettingKeys) {
        const QString fullKey =
            prefix + QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
        if (!settings.contains(fullKey)) {
            continue;
        }
        const QVariant value = settings.value(fullKey);
        // An unquoted "0,5" comes back as a list of its parts.
        const QString text = value.typeId() == QMetaType::QStringList
                                 ? value.toStringList().join(QLatin1Char(','))
                                 : value.toString();
        SettingEntry entry{std::string(key), text.toStdString()};
        if (isSwitchSetting(key)) {
            const QString word = text.trimmed().toLower();
            if (word != QLatin1String("true") && word != QLatin1String("false")) {
                problem = {Kind::BadSwitch, entry.key, entry.value, {}};
                return std::nullopt;
            }
            entry.value = word.toStdString();
        }
        entries.push_back(entry);
    }
    const auto has = [&](std::string_view key) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const SettingEntry& e) { return e.key == key; });
    };
    if (has("band") && has("frequency")) {
        problem = {Kind::BandAndFrequency, {}, {}, {}};
        return std::nullopt;
    }
    return entries;
}

std::string settingsProblemText(const SettingsFileProblem& problem) {
    using Kind = SettingsFileProblem::Kind;
    switch (problem.kind) {
    case Kind::None:
        return {};
    case Kind::NotReadable:
        return "cannot be read: " + problem.detail;
    case Kind::NotSettings:
        return "is not a settings file (an INI file with a [tamvela] group)";
    case Kind::UnknownKey:
        return "'" + problem.key +
               "' is no setting; a settings file holds [tamvela] with band, "
               "frequency, power, gain, height, tilt, reflectivity, no-ground, echo-only, "
               "isotropic, scale and threshold";
    case Kind::BadSwitch:
        return problem.key + " must be true or false, not '" + problem.value + "'";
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
        text += entry.key + "=";
        text += contains(kPlainKeys, entry.key) || isSwitchSetting(entry.key)
                    ? entry.value
                    : inQuotes(entry.value);
        text += '\n';
    }
    return text;
}

} // namespace tamvela
