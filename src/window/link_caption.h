#pragma once

#include "settings/link_settings.h"

#include <QString>

class QFontMetrics;
class QGroupBox;

namespace tamvela {

// How the reflection group names the ground and the receiver chosen from its menus.

// The group's caption within room pixels of metrics: its own "Erde" with the model's curve and
// receiver; else the ground's short name ("Meer", "feucht") and, with Friis' receiver, "Friis"
// or, where both do not fit, "·F". A caption that still does not fit is cut short with "…".
QString linkCaption(const LinkSettings& link, const QFontMetrics& metrics, int room);

// The polarisation in the menus' words: "vertikal", "horizontal".
QString polarisationLabel(Polarisation polarisation);

// The whole of it, for the group's hint: "Boden: Meerwasser (εr 70, σ 5 S/m), vertikal" and
// "Empfänger: Datenblatt (Friis), Gewinn 2 dBi, Verluste 1,5 dB", the ground's constants those
// of scenario (taken at its wavelength); empty with the model's curve and receiver.
QString linkDescription(const LinkSettings& link, const Scenario& scenario);

// Shows link on the group: linkCaption as its title, within its frame, and linkDescription as
// its hint and its description for assistive technology.
void showLinkCaption(QGroupBox& group, const LinkSettings& link, const Scenario& scenario);

} // namespace tamvela
