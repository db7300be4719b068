/*
 * Keeps the scenario, band, scale and link settings in step with the widgets. A user's change
 * enters through a slot wrapped in guarded, which stores the converted value, adjusts what is
 * shown with it and ends with settingsChanged. Calls from the window that move widgets, such as
 * applySetup or chooseBand for a band with a radio button, come back through the same slots, while
 * other bands and the link settings are stored directly. Band and ground are tied by the
 * wavelength: code that sets lambda must call followWavelength before it reports the change.
 */
#include "window/controls/model_controls.h"

#include "map/label_texts.h"
#include "map/map_geometry.h"
#include "model/bands.h"
#include "model/error.h"
#include "model/field_reading.h"
#include "settings/setting_keys.h"
#include "window/dialogs/error_dialog.h"
#include "window/layout_controls.h"
#include "window/link_caption.h"
#include "window/widgets/field_marking.h"
#include "window/widgets/label.h"
#include "window/widgets/radiogroup.h"
#include "window/widgets/trackbar.h"
#include "window/window_layout.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace tamvela {

// widgets_ is declared last in the class, so scenario_ already holds its defaults when
// makeControlWidgets reads the switches from it; declared the other way round, it would read an
// unconstructed scenario.
ModelControls::ModelControls(QWidget& clientArea, const QWidget& map, QObject* parent)
    : QObject(parent), map_(map), widgets_(makeControlWidgets(clientArea, scenario_)) {
    // The model's inputs that the sliders set, as the sliders stand before start-up.
    scenario_.txHeight =
        txHeightFromSlider(widgets_.heightSlider->maximum(), widgets_.heightSlider->position());
    scenario_.tiltDeg = tiltDegFromSlider(widgets_.tiltSlider->position());
    scenario_.reflectivityPct = reflectivityPctFromSlider(widgets_.reflectivitySlider->position());
    // Only now, with every control in its layout state, do its signals reach the slots.
    connectControls();
}

void ModelControls::connectControls() {
    using Self = ModelControls;
    connect(widgets_.heightSlider, &TrackBar::changed, this, guarded(this, &Self::onHeightChanged));
    connect(widgets_.reflectivitySlider, &TrackBar::changed, this,
            guarded(this, &Self::onReflectivityChanged));
    connect(widgets_.tiltSlider, &TrackBar::changed, this, guarded(this, &Self::onTiltChanged));
    connect(widgets_.bandGroup, &RadioGroup::itemChosen, this, guarded(this, &Self::onBandChosen));
    connect(widgets_.scaleGroup, &RadioGroup::itemChosen, this,
            guarded(this, &Self::onScaleChosen));
    connect(widgets_.powerEdit, &QLineEdit::textChanged, this, guarded(this, &Self::onPowerEdited));
    connect(widgets_.gainEdit, &QLineEdit::textChanged, this, guarded(this, &Self::onGainEdited));
    connect(widgets_.groundCheckBox, &QCheckBox::toggled, this,
            guarded(this, &Self::onGroundToggled));
    connect(widgets_.isotropicCheckBox, &QCheckBox::toggled, this,
            guarded(this, &Self::onIsotropicToggled));
    connect(widgets_.echoOnlyCheckBox, &QCheckBox::toggled, this,
            guarded(this, &Self::onEchoOnlyToggled));
}

void ModelControls::moveToStartPositions() {
    // The reflectivity slider is already at its start position, so setting it reports
    // nothing: its label is written directly, once.
    widgets_.reflectivitySlider->setPosition(layout::kReflectivityRange.startPosition);
    onReflectivityChanged(widgets_.reflectivitySlider->position());
    // By way of the minimum: a slider already at its start position would report nothing, whereas
    // leaving it and coming back runs onHeightChanged, which writes the label.
    widgets_.heightSlider->setPosition(layout::kHeightRange.minimum);
    widgets_.heightSlider->setPosition(layout::kHeightRange.startPosition);
}

// The tilt label gets its caption here and not in onTiltChanged, so after a move of the slider it
// shows the former tilt until this is called.
void ModelControls::refreshAntennaLabels() {
    widgets_.heightLabel->setCaption(heightSliderText(scenario_.txHeight));
    widgets_.tiltLabel->setCaption(tiltText(scenario_.tiltDeg));
}

void ModelControls::markFields(const FailureState& failures) {
    tamvela::markFields(widgets_, failures, scenario_);
}

// A band with a radio button is only checked here, and onBandChosen stores it when the button
// reports, hence the early return. A frequency, or a band index from kWindowBandCount up, has no
// button and is stored below.
void ModelControls::chooseBand(const BandChoice& band) {
    if (!band.isFrequency() && band.bandIndex < kWindowBandCount) {
        widgets_.bandGroup->button(band.bandIndex)->setChecked(true); // reported as a click on it
        return;
    }
    widgets_.bandGroup->clearSelection();
    bandChoice_ = band;
    scenario_.lambda = wavelengthOf(band);
    followWavelength();
    widgets_.bandGroup->setFittingTitle(bandCaption(band));
    widgets_.bandGroup->setAccessibleDescription(
        QStringLiteral("gewählt: %1").arg(bandCaption(band)));
    emit settingsChanged();
}

WindowSetup ModelControls::setup() const {
    WindowSetup setup;
    setup.band = bandChoice_;
    readPositions(widgets_, setup);
    setup.link = link_;
    return setup;
}

// chooseBand works with the link settings still in force, since setup.link is not read here;
// setPositions then leaves the band as chosen.
void ModelControls::applySetup(const WindowSetup& setup) {
    chooseBand(setup.band);
    setPositions(widgets_, setup);
}

void ModelControls::setLinkSettings(const LinkSettings& link) {
    // Into a copy first: settings the scenario cannot take leave the window as it was.
    Scenario scenario = scenario_;
    applyLinkSettings(link, scenario);
    scenario_ = scenario;
    link_ = link;
    showLinkCaption(*widgets_.groundGroup, link_, scenario_);
    emit settingsChanged();
}

// Needs lambda set beforehand, as the ground's constants are taken from the scenario as it stands.
// It emits nothing: chooseBand and onBandChosen report settingsChanged themselves, after the
// caption is right too.
void ModelControls::followWavelength() {
    applyLinkSettings(link_, scenario_);
    showLinkCaption(*widgets_.groundGroup, link_, scenario_);
}

void ModelControls::onHeightChanged(int position) {
    scenario_.txHeight = txHeightFromSlider(widgets_.heightSlider->maximum(), position);
    widgets_.heightLabel->setCaption(heightSliderText(scenario_.txHeight));
    emit settingsChanged();
}

void ModelControls::onPowerEdited(const QString& text) {
    readField(FailureState::Field::Power, text);
}

void ModelControls::onGainEdited(const QString& text) {
    readField(FailureState::Field::Gain, text);
}

// A text that raises Error leaves P or Gt at its former value, because the throw comes before the
// assignment. fieldRead goes out first either way, so a listener knows the field's state when
// settingsChanged arrives.
void ModelControls::readField(FailureState::Field field, const QString& text) {
    const bool power = field == FailureState::Field::Power;
    try {
        const FieldReading reading =
            power ? readPowerField(text.toStdString()) : readGainField(text.toStdString());
        (power ? scenario_.P : scenario_.Gt) = reading.value;
        emit fieldRead(field, QString(), QString(),
                       marksOfReading(reading, power ? QStringLiteral(" W") : QString()).misread);
    } catch (const Error& error) {
        // A text beyond a double's range: nothing is stored, the field says why at once, and
        // a box tells it once typing has paused.
        emit fieldRead(
            field, QString::fromUtf8(error.what()),
            textTooLarge(QString::fromStdString(settingKey(power ? "power" : "gain").germanLabel),
                         text),
            QString());
    }
    emit settingsChanged();
}

// An index without a wavelength changes neither band nor caption. Otherwise the group's title
// returns to the layout's text and the description is emptied, undoing what chooseBand wrote for a
// band without a button.
void ModelControls::onBandChosen(int itemIndex) {
    if (const auto wavelength = bandWavelength(itemIndex)) {
        scenario_.lambda = *wavelength;
        followWavelength();
        bandChoice_ = BandChoice::band(itemIndex);
        widgets_.bandGroup->setFittingTitle(fromView(layout::control("bandGroup").text));
        widgets_.bandGroup->setAccessibleDescription(QString());
    }
    emit settingsChanged();
}

void ModelControls::onScaleChosen(int itemIndex) {
    // The map's width is read at the moment of the choice; an item that yields no scale keeps the
    // former metres per pixel.
    if (const auto scale = metresPerPixelForScale(itemIndex, map_.width())) {
        metresPerPixel_ = *scale;
    }
    emit settingsChanged();
}

void ModelControls::onReflectivityChanged(int position) {
    scenario_.reflectivityPct = reflectivityPctFromSlider(position);
    widgets_.reflectivityLabel->setCaption(reflectivityText(scenario_.reflectivityPct));
    emit settingsChanged();
}

// Hiding the slider does not move it: its position and reflectivityPct stay, so switching the
// ground on again resumes the former value.
void ModelControls::onGroundToggled(bool on) {
    scenario_.groundOn = on;
    widgets_.reflectivitySlider->setVisible(on);
    widgets_.reflectivityLabel->setVisible(on);
    emit settingsChanged();
}

void ModelControls::onTiltChanged(int position) {
    scenario_.tiltDeg = tiltDegFromSlider(position);
    emit settingsChanged(); // the tilt label follows with the next evaluation
}

// The reverse of the ground switch: the tilt controls show while this is off, and tiltDeg is kept
// meanwhile.
void ModelControls::onIsotropicToggled(bool on) {
    scenario_.isotropic = on;
    widgets_.tiltSlider->setVisible(!on);
    widgets_.tiltLabel->setVisible(!on);
    emit settingsChanged();
}

void ModelControls::onEchoOnlyToggled(bool on) {
    scenario_.echoOnly = on;
    emit settingsChanged();
}

} // namespace tamvela
