/*
 * Carries the window's settings to and from a settings file's entries, with Settings as the form
 * in the middle. To save, the two text fields are tested, the controls become a Settings, and the
 * key table is walked for the values to write. To load, entries are read one after another into a
 * Settings that begins with the start values, and the controls are set from it after each; the
 * first value they cannot show ends the loading with a German reason. Both directions share the
 * slider formulas and the test of the fields.
 */
#include "window/window_setup.h"

#include "figure/figure_words.h"
#include "model/error.h"
#include "model/field_reading.h"
#include "model/units.h"
#include "settings/setting_keys.h"
#include "settings/settings.h"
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
        // The window reads the text as typed and the tool reads it trimmed, so a text whose blanks
        // change its meaning shows up as two different readings.
        const FieldReading byTool = read(trimBlanks(typed));
        // A negative number fails here, and so does a NaN, since comparisons with it are false.
        return byWindow.whole && byTool.whole && byTool.value >= 0 &&
               byWindow.value == byTool.value;
    } catch (const Error&) {
        // An Error raised while reading counts as a refusal like any other, so callers have one
        // answer to handle and can word their own message.
        return false;
    }
}

// The settings a settings file holds for setup, as both programs read them.
Settings settingsOf(const WindowSetup& setup) {
    Settings settings;
    settings.bandIndex = setup.band.bandIndex;
    // For a band these two keep their initial state; just a free frequency fills them.
    if (setup.band.isFrequency()) {
        settings.megahertz = setup.band.megahertz;
        settings.frequencyText = megahertzText(setup.band.megahertz);
    }
    settings.scenario.lambda = wavelengthOf(setup.band);
    // Power and gain go over as the typed text, with their units. The scenario's own P and Gt are
    // not set here, so don't take them from this result.
    settings.powerText = setup.powerText.toStdString();
    settings.gainText = setup.gainText.toStdString();
    // The height slider counts from its top end, so the formula needs the slider's maximum as well
    // as the position: position 20 of 25 is the 1.0 m of start-up.
    settings.scenario.txHeight =
        txHeightFromSlider(layout::kHeightRange.maximum, setup.heightPosition);
    settings.scenario.tiltDeg = tiltDegFromSlider(setup.tiltPosition);
    settings.scenario.reflectivityPct = reflectivityPctFromSlider(setup.reflectivityPosition);
    settings.scenario.groundOn = setup.groundOn;
    settings.scenario.echoOnly = setup.echoOnly;
    settings.scenario.isotropic = setup.isotropic;
    settings.link = setup.link;
    settings.scaleIndex = setup.scaleIndex;
    settings.threshold = setup.sensitivity;
    return settings;
}

// A number as a German text: "0,2".
QString germanNumber(double value) {
    // QString::number gives six significant digits by default, which hides the rounding noise of a
    // step computed as the difference of two doubles.
    return QString::number(value).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The position of range whose value valueAt gives as value, within a billionth; nothing when
// no position has it.
template <class ValueAt>
std::optional<int> positionFor(const layout::SliderRange& range, ValueAt valueAt, double value) {
    // Trying the positions, both ends included, saves an inverse of each slider's formula that
    // would have to be kept in step with it. The ranges are at most 51 positions long.
    for (int position = range.minimum; position <= range.maximum; ++position) {
        // The tolerance is for values that a decimal text and a computation reach differently: 3 *
        // 0.2 is not exactly 0.6 in doubles. The cast lets valueAt return an integer type too.
        if (std::abs(static_cast<double>(valueAt(position)) - value) <= 1e-9) {
            return position;
        }
    }
    return std::nullopt;
}

// Fixes the slider's maximum, so that the height can be passed to positionFor as a function of the
// position alone, as the other two sliders' formulas can.
double heightAt(int position) {
    return txHeightFromSlider(layout::kHeightRange.maximum, position);
}

// Why the slider of key ("height", "tilt", "reflectivity") cannot show value (German).
QString sliderProblem(const std::string& key, const std::string& value) {
    const QString shown = QStringLiteral("„%1“").arg(fromStd(value));
    if (key == "height") {
        const auto& range = layout::kHeightRange;
        // The range's maximum is the lowest antenna, so it supplies the lower limit and the
        // minimum the upper one. The step is taken from the two lowest heights, in the order that
        // makes it positive.
        return QStringLiteral("height: %1 m kann das Fenster nicht einstellen; es nimmt %2 "
                              "bis %3 m in Schritten von %4 m")
            .arg(shown, germanNumber(heightAt(range.maximum)),
                 germanNumber(heightAt(range.minimum)),
                 germanNumber(heightAt(range.maximum - 1) - heightAt(range.maximum)));
    }
    if (key == "tilt") {
        const auto& range = layout::kTiltRange;
        // Limits and step come from the slider's formula rather than from fixed words, so the
        // message follows a change of the range. The step is measured between the first two
        // positions.
        return QStringLiteral("tilt: %1° kann das Fenster nicht einstellen; es nimmt "
                              "%2° bis %3° in Schritten von %4°")
            .arg(shown)
            .arg(tiltDegFromSlider(range.minimum))
            .arg(tiltDegFromSlider(range.maximum))
            .arg(tiltDegFromSlider(range.minimum + 1) - tiltDegFromSlider(range.minimum));
    }
    // Whatever key is neither height nor tilt ends up here, so callers must pass one of the three
    // slider keys. As with the height, the range's maximum gives the lower limit.
    const auto& range = layout::kReflectivityRange;
    return QStringLiteral("reflectivity: %1 % kann das Fenster nicht einstellen; "
                          "es nimmt ganze %2 bis %3 %")
        .arg(shown)
        .arg(reflectivityPctFromSlider(range.maximum))
        .arg(reflectivityPctFromSlider(range.minimum));
}

// Why the power or the gain field does not take value (German).
QString fieldProblem(const std::string& key, const std::string& value) {
    const QString shown = QStringLiteral("„%1“").arg(fromStd(value));
    // A key other than "power" is worded as the gain, so callers must sort out the rest first.
    return key == "power" ? QStringLiteral("power: %1 ist keine Leistung von 0 W oder mehr "
                                           "(etwa 0,5, 100mW oder 0.5 W)")
                                .arg(shown)
                          : QStringLiteral("gain: %1 ist kein Gewinn von 0 oder mehr (etwa "
                                           "0,3 oder 2.15 dBi)")
                                .arg(shown);
}

// Why a value of the ground's or the receiver's settings is refused (German).
QString linkProblemWhy(const SettingKey& row, SettingValue read) {
    switch (read) {
    case SettingValue::NotAGround:
        // The table separates the names with bars and the message with commas: "a|b" becomes "a,
        // b".
        return QStringLiteral("ist kein Boden; das Fenster kennt %1")
            .arg(fromStd(row.valueName).replace(QLatin1Char('|'), QStringLiteral(", ")));
    case SettingValue::NotAPolarisation:
        return QStringLiteral("ist weder vertical noch horizontal");
    case SettingValue::NotAReceiver:
        return QStringLiteral("ist weder model noch friis");
    // Whatever has no case of its own is worded as a number outside the row's limits, so a new
    // kind of refusal needs a case unless that sentence fits it.
    default:
        return QStringLiteral("ist keine Zahl von %1 bis %2")
            .arg(limitText(row.lowest, Language::german), limitText(row.highest, Language::german));
    }
}

// Why the value of entry, which the settings refused as read says, is none (German).
QString refusal(const SettingEntry& entry, SettingValue read) {
    const std::string& key = entry.key;
    const QString shown = QStringLiteral("„%1“").arg(fromStd(entry.value));
    // An unknown key has no row in the table, so it has to be answered before settingKey looks one
    // up.
    if (read == SettingValue::NotASetting) {
        return QStringLiteral("„%1“ ist keine Einstellung").arg(fromStd(key));
    }
    const SettingKey& row = settingKey(key);
    // These keys have one message for whatever was wrong with the value, so read is not consulted
    // for them. Their branches must stand before the general ones at the end.
    if (key == "height" || key == "tilt" || key == "reflectivity") {
        return sliderProblem(key, entry.value);
    }
    if (key == "power" || key == "gain") {
        return fieldProblem(key, entry.value);
    }
    if (key == "band") {
        return QStringLiteral("band: %1 ist kein Band; das Fenster kennt %2 (MHz)")
            .arg(shown, fromStd(toolNames(kBands, ", ", " und ")));
    }
    // Two different faults: a text that is no number is told the expected form, while a number
    // that was refused is told the range it lies outside.
    if (key == "frequency") {
        if (read == SettingValue::NotANumber) {
            return QStringLiteral("frequency: %1 ist keine Frequenz: eine Einstellungsdatei nennt "
                                  "sie als Zahl in MHz, etwa 144,5 oder 2400")
                .arg(shown);
        }
        return QStringLiteral("frequency: ") +
               frequencyOutsideText(fromStd(std::string(trimBlanks(entry.value))));
    }
    if (key == "scale") {
        return QStringLiteral("scale: %1 ist kein Massstab; das Fenster kennt %2 (km)")
            .arg(shown, fromStd(toolNames(kMapScales, ", ", " und ")));
    }
    if (key == "threshold") {
        return QStringLiteral("threshold: %1 ist keine Spannung (etwa 10 uV, 20 dBuV "
                              "oder -95 dBm)")
            .arg(shown);
    }
    // Switches are recognised by the kind of refusal and not by their keys, so a further
    // true-or-false setting needs no branch here.
    if (read == SettingValue::NotTrueOrFalse) {
        return QStringLiteral("%1 muss true oder false sein, nicht %2").arg(fromStd(key), shown);
    }
    // What is left are the settings of the ground and the receiver, whose wording depends on the
    // row.
    return QStringLiteral("%1: %2 %3").arg(fromStd(key), shown, linkProblemWhy(row, read));
}

// Sets slider's position to the one of range at value; false where none is.
template <class ValueAt>
bool setPosition(int& slider, const layout::SliderRange& range, ValueAt valueAt, double value) {
    const auto position = positionFor(range, valueAt, value);
    // Without a matching position the slider keeps the one it had.
    slider = position.value_or(slider);
    return position.has_value();
}

// The controls of setup set as settings say, after entry's value was read into them; why the
// window's controls cannot show that value (German), or an empty text.
QString showSettings(WindowSetup& setup, const Settings& settings, const SettingEntry& entry) {
    // Choices and switches are copied after each entry, whichever key it had, which merely repeats
    // what earlier entries set. Sliders and fields are touched just for their own key, because
    // they can refuse a value and the refusal must name the entry that brought it.
    const Scenario& s = settings.scenario;
    setup.band = settings.isFrequency() ? BandChoice::frequency(settings.megahertz)
                                        : BandChoice::band(settings.bandIndex);
    setup.groundOn = s.groundOn;
    setup.echoOnly = s.echoOnly;
    setup.isotropic = s.isotropic;
    setup.link = settings.link;
    setup.scaleIndex = settings.scaleIndex;
    setup.sensitivity = settings.threshold;
    const std::string& key = entry.key;
    bool shown = true;
    if (key == "height") {
        shown = setPosition(setup.heightPosition, layout::kHeightRange, heightAt, s.txHeight);
    } else if (key == "tilt") {
        shown = setPosition(setup.tiltPosition, layout::kTiltRange, tiltDegFromSlider, s.tiltDeg);
    } else if (key == "reflectivity") {
        shown = setPosition(setup.reflectivityPosition, layout::kReflectivityRange,
                            reflectivityPctFromSlider, s.reflectivityPct);
    } else if (key == "power" || key == "gain") {
        const bool power = key == "power";
        const QString text = fromStd(entry.value);
        // This is the test that saving applies too, so a text taken from a file can be saved
        // again. The field receives the file's text unchanged: "100mW" is not turned into 0.1.
        if (!fieldTakenByTool(power ? readPowerField : readGainField, text)) {
            return fieldProblem(key, entry.value);
        }
        (power ? setup.powerText : setup.gainText) = text;
    }
    // For keys without a slider shown is still true, so sliderProblem sees slider keys only.
    return shown ? QString() : sliderProblem(key, entry.value);
}

} // namespace

// Reads the member from a default-constructed Scenario, so the field's start text follows the
// model's default when that changes.
QString startFieldText(double Scenario::*field) {
    return QString::fromStdString(shortestNumberText(Scenario{}.*field));
}

// The fields are tested before anything is gathered, as they hold free text that may be half
// typed. A throw therefore leaves no partial list behind.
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
    const Settings settings = settingsOf(setup);
    SettingEntries entries;
    // Entries come in the order of the key table. A key for which settingValue has nothing gets no
    // entry, so the loading side keeps its start value.
    for (const SettingKey& key : settingKeys()) {
        if (auto value = settingValue(settings, key.name)) {
            entries.push_back({key.name, std::move(*value)});
        }
    }
    return entries;
}

// Setup and settings start out equal and are brought forward together, so an entry is read on top
// of those before it. A refusal discards the partly filled setup. Without entries the start
// settings come back and problem is left as the caller passed it, so test the returned optional
// and not the text.
std::optional<WindowSetup> windowSetupFrom(const SettingEntries& entries, QString& problem) {
    WindowSetup setup;
    Settings settings = settingsOf(setup);
    for (const SettingEntry& entry : entries) {
        const SettingRead read = setSetting(settings, entry.key, entry.value);
        // An accepted value gives an empty text here, which also clears what problem held before.
        problem = read.value == SettingValue::Taken ? showSettings(setup, settings, entry)
                                                    : refusal(entry, read.value);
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
    // Empty when the problem has no line, so the cases below can put it in front without asking.
    const QString line =
        problem.line > 0 ? QStringLiteral("Zeile %1: ").arg(problem.line) : QString();
    // The switch has no default, so that compilers can warn when a new Kind lacks its text.
    switch (problem.kind) {
    case Kind::None:
        // An empty text stands for no problem.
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
    // Two entries clash here, so no single line is named.
    case Kind::BandAndFrequency:
        return QStringLiteral("nennt ein Band und eine Frequenz; nur eines von beiden geht");
    }
    // Reached just by a value outside the enumeration; the function still has to return something.
    return {};
}

} // namespace tamvela
