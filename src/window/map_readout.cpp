/*
 * Shows a point, its voltage and the notes about the map as label captions, a tooltip and
 * accessible descriptions. The labels and the map are held by reference and must outlive the
 * readout. The map's description is read back from the labels' texts, so captions have to be set
 * before describeMap runs. The stored point also tells whether a point has been named at all.
 */
#include "window/map_readout.h"

#include "map/label_texts.h"
#include "window/dialogs/sensitivity_dialog.h"
#include "window/layout_controls.h"
#include "window/widgets/label.h"
#include "window/widgets/mapview.h"
#include "window/window_layout.h"

#include <QStringList>

namespace tamvela {

namespace {

// What the readout shows for the voltage while the settings cannot be evaluated.
const QChar kNoVoltage(0x2013);

QString voltageHint() {
    return fromView(layout::control("voltageReadout").hint);
}

} // namespace

MapReadout::MapReadout(MapView& map, Label& distance, Label& height, Label& voltage,
                       Label& samplingNote)
    : map_(map), distance_(distance), height_(height), voltage_(voltage),
      samplingNoteLabel_(samplingNote) {}

// Leaves the map's description as it was; showVoltage, showNoVoltage or setSamplingNote rebuilds
// it.
void MapReadout::showPoint(std::int32_t a, std::int32_t b) {
    distance_.setCaption(distanceReadoutText(a));
    height_.setCaption(heightReadoutText(b));
    point_ = std::make_pair(a, b);
}

void MapReadout::showVoltage(std::int32_t a, std::int32_t b, double microvolts,
                             const QString& voltageText,
                             const std::optional<Threshold>& sensitivity,
                             const QString& flightLevels) {
    voltage_.setCaption(voltageText);
    showPoint(a, b);
    const QString level = voltageLevelText(microvolts);
    const QString flight = flightLevels.isEmpty() ? QString() : QLatin1Char('\n') + flightLevels;
    // The flight levels are appended last, behind the sensitivity's sentence. They bring their own
    // line break, so an empty text adds no blank line.
    voltage_.setToolTip(withSensitivitySentence(voltageHint() + QLatin1Char('\n') + voltageText +
                                                    QStringLiteral(": ") + level,
                                                microvolts, sensitivity) +
                        flight);
    voltage_.setAccessibleDescription(withSensitivitySentence(level, microvolts, sensitivity) +
                                      flight);
    describeMap();
}

void MapReadout::showNoVoltage() {
    // Before the first point the labels stay untouched.
    if (!point_) {
        return;
    }
    voltage_.setCaption(QString(kNoVoltage));
    voltage_.setToolTip(voltageHint());
    voltage_.setAccessibleDescription(QString());
    describeMap();
}

void MapReadout::setSamplingNote(const QString& note, const QString& flightSummary) {
    samplingNote_ = note;
    flightSummary_ = flightSummary;
    // The line has room for one of them beside the controls to its right.
    const QString shown = flightSummary.isEmpty() ? note : flightSummary;
    // With note N and summary S the label shows S and its tooltip N; with S empty it shows N and
    // has no tooltip.
    samplingNoteLabel_.setCaption(shown);
    samplingNoteLabel_.setToolTip(flightSummary.isEmpty() ? QString() : note);
    samplingNoteLabel_.setVisible(!shown.isEmpty());
    describeMap();
}

void MapReadout::describeMap() {
    QStringList description;
    if (point_) {
        description.append(distance_.text() + QStringLiteral(", ") + height_.text() +
                           QStringLiteral(", ") + voltage_.text());
    }
    // Empty notes are skipped, so the joined text has no blank lines; with no entry at all the
    // description is cleared.
    for (const QString* note : {&flightSummary_, &samplingNote_}) {
        if (!note->isEmpty()) {
            description.append(*note);
        }
    }
    map_.setAccessibleDescription(description.join(QLatin1Char('\n')));
}

} // namespace tamvela
