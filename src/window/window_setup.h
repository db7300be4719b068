#pragma once

#include "settings/link_settings.h"
#include "settings/option_number.h"
#include "settings/settings_file.h"
#include "window/band_choice.h"
#include "window/window_layout.h"

#include <QString>

#include <optional>

namespace tamvela {

// The start text of the power or the gain field: the model's start value as --help names it.
QString startFieldText(double Scenario::*field);

// Every setting of the window, as its controls hold it: what a settings file keeps.
struct WindowSetup {
    BandChoice band;
    QString powerText = startFieldText(&Scenario::P); // as typed
    QString gainText = startFieldText(&Scenario::Gt);
    int heightPosition = layout::kHeightRange.startPosition; // the sliders' positions
    int tiltPosition = layout::kTiltRange.startPosition;
    int reflectivityPosition = layout::kReflectivityRange.startPosition;
    bool groundOn = true;
    bool echoOnly = false;
    bool isotropic = false;
    int scaleIndex = kStartScaleIndex;
    std::optional<Threshold> sensitivity;
    LinkSettings link; // the ground and the receiver, from the menus

    bool operator==(const WindowSetup&) const = default;
};

// The entries of a settings file for setup, which tamvela-map --settings reads as the same
// settings. Raises tamvela::Error, in German, when the power or gain field holds a text the map
// tool would not take (so that no file is written that neither program can read back).
SettingEntries settingEntriesFor(const WindowSetup& setup);

// The window's settings from a settings file's entries: the start settings with those the
// entries name; nothing, and the first value that the window cannot set in problem (German),
// when a value is not what the map tool takes or not one the window's controls can show.
std::optional<WindowSetup> windowSetupFrom(const SettingEntries& entries, QString& problem);

// A settings file's problem in German, for the error box.
QString settingsProblemGerman(const SettingsFileProblem& problem);

} // namespace tamvela
