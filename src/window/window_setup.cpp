#include "window/window_setup.h"

#include "figure/figure_words.h"
#include "model/error.h"
#include "model/field_reading.h"
#include "model/units.h"
#include "settings/setting_keys.h"
#include "window/window_layout.h"

#include <algorithm>
#include <cmath>

namespace tamvela {

namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Whether text is a whole power or gain field, 0 or more, that the window's field and the map
// tool (which takes blanks around, tabs too) read as the same value.
bool fieldTakenByTool(FieldReading (*read)(std::string_view), const QString& text) {
    try {
        const std::string typed = text.toStdString();
        const FieldReading byWindow = read(typed);
        const FieldReading byTool = read(trimBlanks(typed));
        return byWindow.whole && byTool.whole && byTool.value >= 0 &&
               byWindow.value == byTool.value;
    } catch (const Error&) {
        return false;
    }
}

// The window's three boxes as the scenario's switches, which the key table's switch rows read
// and set.
Scenario switchesOf(const WindowSetup& setup) {
    Scenario switches;
    switches.groundOn = setup.groundOn;
    switches.echoOnly = setup.echoOnly;
    switches.isotropic = setup.isotropic;
    return switches;
}

// The value the window holds for key as a settings file writes it; nothing for the band while
// a frequency is set, the frequency while a band is, and the sensitivity while none is.
std::optional<std::string> valueFor(const WindowSetup& setup, const SettingKey& key) {
    const std::string& name = key.name;
    if (key.grammar == ValueGrammar::onOff) {
        return switchSettingOn(switchesOf(setup), name) ? "true" : "false";
    }
    if (name == "band" || name == "frequency") {
        if (setup.band.isFrequency() != (name == "frequency")) {
            return std::nullopt;
        }
        return setup.band.isFrequency()
                   ? megahertzText(setup.band.megahertz)
                   : std::string(
                         kBands.at(static_cast<std::size_t>(setup.band.bandIndex)).toolName);
    }
    if (name == "power" || name == "gain") {
        return (name == "power" ? setup.powerText : setup.gainText).toStdString();
    }
    if (name == "height") {
        return megahertzText(
            txHeightFromSlider(layout::kHeightRange.maximum, setup.heightPosition));
    }
    if (name == "tilt") {
        return std::to_string(tiltDegFromSlider(setup.tiltPosition));
    }
    if (name == "reflectivity") {
        return std::to_string(reflectivityPctFromSlider(setup.reflectivityPosition));
    }
    if (name == "scale") {
        return std::string(kMapScales.at(static_cast<std::size_t>(setup.scaleIndex)).toolName);
    }
    if (name == "threshold" && setup.sensitivity) {
        return setup.sensitivity->text;
    }
    return linkSettingValue(setup.link, name);
}

// A number as a German text: "0,2".
QString germanNumber(double value) {
    return QString::number(value).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The position of range whose value valueAt gives as value, within a billionth; nothing when
// no position has it.
template <class ValueAt>
std::optional<int> positionFor(const layout::SliderRange& range, ValueAt valueAt, double value) {
    for (int position = range.minimum; position <= range.maximum; ++position) {
        if (std::abs(static_cast<double>(valueAt(position)) - value) <= 1e-9) {
            return position;
        }
    }
    return std::nullopt;
}

double heightAt(int position) {
    return txHeightFromSlider(layout::kHeightRange.maximum, position);
}

// Sets the slider that key stands for from its value, or says in problem (German) why the
// window's slider cannot show it. False for a key that is no slider's.
bool setSlider(WindowSetup& setup, const SettingEntry& entry, QString& problem) {
    const QString shown = QStringLiteral("„%1“").arg(fromStd(entry.value));
    std::string numberProblem;
    const auto number = readNumber<double>(entry.value, numberProblem);
    const double value = number.value_or(std::nan(""));
    if (entry.key == "height") {
        const auto& range = layout::kHeightRange;
        const auto position = positionFor(range, heightAt, value);
        if (!position) {
            problem = QStringLiteral("height: %1 m kann das Fenster nicht einstellen; es nimmt %2 "
                                     "bis %3 m in Schritten von %4 m")
                          .arg(shown, germanNumber(heightAt(range.maximum)),
                               germanNumber(heightAt(range.minimum)),
                               germanNumber(heightAt(range.maximum - 1) - heightAt(range.maximum)));
        }
        setup.heightPosition = position.value_or(setup.heightPosition);
    } else if (entry.key == "tilt") {
        const auto& range = layout::kTiltRange;
        const auto position = positionFor(range, tiltDegFromSlider, value);
        if (!position || !readNumber<std::int32_t>(entry.value, numberProblem)) {
            problem =
                QStringLiteral("tilt: %1° kann das Fenster nicht einstellen; es nimmt "
                               "%2° bis %3° in Schritten von %4°")
                    .arg(shown)
                    .arg(tiltDegFromSlider(range.minimum))
                    .arg(tiltDegFromSlider(range.maximum))
                    .arg(tiltDegFromSlider(range.minimum + 1) - tiltDegFromSlider(range.minimum));
            return true;
        }
        setup.tiltPosition = *position;
    } else if (entry.key == "reflectivity") {
        const auto& range = layout::kReflectivityRange;
        const auto position = positionFor(range, reflectivityPctFromSlider, value);
        if (!position || !readNumber<std::int32_t>(entry.value, numberProblem)) {
            problem = QStringLiteral("reflectivity: %1 % kann das Fenster nicht einstellen; "
                                     "es nimmt ganze %2 bis %3 %")
                          .arg(shown)
                          .arg(reflectivityPctFromSlider(range.maximum))
                          .arg(reflectivityPctFromSlider(range.minimum));
            return true;
        }
        setup.reflectivityPosition = *position;
    } else {
        return false;
    }
    return true;
}

// Sets what key stands for other than a slider, or says in problem (German) why not.
void setChoiceOrText(WindowSetup& setup, const SettingEntry& entry, QString& problem) {
    const std::string& v = entry.value;
    const QString shown = QStringLiteral("„%1“").arg(fromStd(v));
    std::string numberProblem;
    if (entry.key == "band") {
        const auto index = bandIndexForToolName(v);
        if (!index) {
            problem = QStringLiteral("band: %1 ist kein Band; das Fenster kennt %2 (MHz)")
                          .arg(shown, fromStd(toolNames(kBands, ", ", " und ")));
            return;
        }
        setup.band = BandChoice::band(static_cast<int>(*index));
    } else if (entry.key == "frequency") {
        QString why;
        const auto megahertz = readMegahertz(fromStd(v), why);
        if (!megahertz) {
            problem = QStringLiteral("frequency: %1").arg(why);
            return;
        }
        setup.band = BandChoice::frequency(*megahertz);
    } else if (entry.key == "power" || entry.key == "gain") {
        const bool power = entry.key == "power";
        if (!fieldTakenByTool(power ? readPowerField : readGainField, fromStd(v))) {
            problem = power ? QStringLiteral("power: %1 ist keine Leistung von 0 W oder mehr "
                                             "(etwa 0,5, 100mW oder 0.5 W)")
                                  .arg(shown)
                            : QStringLiteral("gain: %1 ist kein Gewinn von 0 oder mehr (etwa "
                                             "0,3 oder 2.15 dBi)")
                                  .arg(shown);
            return;
        }
        (power ? setup.powerText : setup.gainText) = fromStd(v);
    } else if (entry.key == "scale") {
        const auto index = scaleIndexForToolName(v);
        if (!index) {
            problem = QStringLiteral("scale: %1 ist kein Massstab; das Fenster kennt %2 (km)")
                          .arg(shown, fromStd(toolNames(kMapScales, ", ", " und ")));
            return;
        }
        setup.scaleIndex = static_cast<int>(*index);
    } else if (entry.key == "threshold") {
        const auto threshold = readThreshold(v, numberProblem);
        if (!threshold) {
            problem = QStringLiteral("threshold: %1 ist keine Spannung (etwa 10 uV, 20 dBuV "
                                     "oder -95 dBm)")
                          .arg(shown);
            return;
        }
        setup.sensitivity = threshold;
    }
}

// Sets the ground's or the receiver's setting that entry names, or says in problem (German) why
// not. False for a key that is none of theirs.
bool setLinkSetting(WindowSetup& setup, const SettingEntry& entry, QString& problem) {
    const std::string& key = entry.key;
    const LinkValue taken = tamvela::setLinkSetting(setup.link, key, entry.value);
    if (taken == LinkValue::NotLinkKey) {
        return false;
    }
    const SettingKey& row = settingKey(key);
    QString why;
    switch (taken) {
    case LinkValue::Taken:
    case LinkValue::NotLinkKey:
        return true;
    case LinkValue::NotAGround:
        why = QStringLiteral("ist kein Boden; das Fenster kennt %1")
                  .arg(fromStd(row.valueName).replace(QLatin1Char('|'), QStringLiteral(", ")));
        break;
    case LinkValue::NotAPolarisation:
        why = QStringLiteral("ist weder vertical noch horizontal");
        break;
    case LinkValue::NotAReceiver:
        why = QStringLiteral("ist weder model noch friis");
        break;
    case LinkValue::NotANumberWithin:
        why = QStringLiteral("ist keine Zahl von %1 bis %2")
                  .arg(limitText(row.lowest, Language::german),
                       limitText(row.highest, Language::german));
        break;
    }
    problem = QStringLiteral("%1: „%2“ %3").arg(fromStd(key), fromStd(entry.value), why);
    return true;
}

} // namespace

QString startFieldText(double Scenario::*field) {
    return QString::fromStdString(shortestNumberText(Scenario{}.*field));
}

SettingEntries settingEntriesFor(const WindowSetup& setup) {
    if (!fieldTakenByTool(readPowerField, setup.powerText)) {
        throw Error(QStringLiteral("Die Leistung „%1“ ist keine Leistung von 0 W oder mehr; "
                                   "die Einstellungen werden erst mit einer solchen gespeichert")
                        .arg(setup.powerText)
                        .toStdString());
    }
    if (!fieldTakenByTool(readGainField, setup.gainText)) {
        throw Error(QStringLiteral("Der Gewinn „%1“ ist kein Gewinn von 0 oder mehr; die "
                                   "Einstellungen werden erst mit einem solchen gespeichert")
                        .arg(setup.gainText)
                        .toStdString());
    }
    SettingEntries entries;
    for (const SettingKey& key : settingKeys()) {
        if (auto value = valueFor(setup, key)) {
            entries.push_back({key.name, std::move(*value)});
        }
    }
    return entries;
}

std::optional<WindowSetup> windowSetupFrom(const SettingEntries& entries, QString& problem) {
    WindowSetup setup;
    for (const SettingEntry& entry : entries) {
        problem.clear();
        const SettingKey* key = findSettingKey(entry.key);
        if (key != nullptr && key->grammar == ValueGrammar::onOff) {
            Scenario switches = switchesOf(setup);
            applySwitchSetting(switches, entry.key, entry.value == "true");
            setup.groundOn = switches.groundOn;
            setup.echoOnly = switches.echoOnly;
            setup.isotropic = switches.isotropic;
        } else if (!setSlider(setup, entry, problem) && !setLinkSetting(setup, entry, problem)) {
            setChoiceOrText(setup, entry, problem);
        }
        if (!problem.isEmpty()) {
            if (entry.line > 0) {
                problem = QStringLiteral("Zeile %1: %2").arg(entry.line).arg(problem);
            }
            return std::nullopt;
        }
    }
    return setup;
}

QString settingsProblemGerman(const SettingsFileProblem& problem) {
    using Kind = SettingsFileProblem::Kind;
    const QString key = fromStd(quotableText(problem.key));
    const QString line =
        problem.line > 0 ? QStringLiteral("Zeile %1: ").arg(problem.line) : QString();
    switch (problem.kind) {
    case Kind::None:
        return {};
    case Kind::NotReadable:
        return QStringLiteral("kann nicht gelesen werden: %1").arg(fromStd(problem.detail));
    case Kind::NotRegularFile:
        return QStringLiteral("ist keine Datei, sondern eine Pipe oder ein Gerät; das Fenster "
                              "liest Einstellungen nur aus Dateien");
    case Kind::TooLarge:
        return QStringLiteral("ist größer als 1 MB, was keine Einstellungsdatei ist");
    case Kind::NoGroup:
        return QStringLiteral("ist keine Einstellungsdatei (eine INI-Datei mit der Gruppe "
                              "[tamvela])");
    case Kind::UnknownGroup:
        return line + QStringLiteral("[%1] ist keine Gruppe; eine Einstellungsdatei hält nur "
                                     "[tamvela]")
                          .arg(key);
    case Kind::GroupTwice:
        return line + QStringLiteral("[%1] ein zweites Mal").arg(key);
    case Kind::NotALine:
        return line +
               QStringLiteral("„%1“ ist weder Kommentar noch Gruppe noch Schlüssel=Wert").arg(key);
    case Kind::ControlCharacter:
        return line + QStringLiteral("enthält das Steuerzeichen %1, das keine Einstellung nimmt")
                          .arg(fromStd(problem.detail));
    case Kind::UnknownKey:
        return line + QStringLiteral("„%1“ ist keine Einstellung").arg(key);
    case Kind::KeyTwice:
        return line + QStringLiteral("%1 ein zweites Mal; jede Einstellung steht einmal").arg(key);
    case Kind::BadQuotes:
        return line + QStringLiteral("%1: „%2“ ist kein Text in Anführungszeichen, der am "
                                     "Zeilenende schließt")
                          .arg(key, fromStd(quotableText(problem.value)));
    case Kind::BadSwitch:
        return line + QStringLiteral("%1 muss true oder false sein, nicht „%2“")
                          .arg(key, fromStd(quotableText(problem.value)));
    case Kind::BandAndFrequency:
        return QStringLiteral("nennt ein Band und eine Frequenz; nur eines von beiden geht");
    }
    return {};
}

} // namespace tamvela
