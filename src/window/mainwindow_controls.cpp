// What the window's controls set: the model's inputs each control changes, the band, the
// sensitivity, the ground and the receiver chosen from the menus, and every setting read or
// applied as one setup.

#include "window/mainwindow.h"

#include "figure/figure_settings.h"
#include "map/label_texts.h"
#include "map/map_geometry.h"
#include "model/bands.h"
#include "model/error.h"
#include "model/field_reading.h"
#include "window/dialogs/sensitivity_dialog.h"
#include "window/layout_controls.h"
#include "window/link_caption.h"
#include "window/map_readout.h"
#include "window/widgets/field_marking.h"
#include "window/widgets/label.h"
#include "window/widgets/mapview.h"
#include "window/widgets/radiogroup.h"
#include "window/widgets/trackbar.h"
#include "window/window_layout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

namespace tamvela {

void MainWindow::chooseBand(const BandChoice& band) {
    if (!band.isFrequency() && band.bandIndex < kWindowBandCount) {
        bandGroup_->button(band.bandIndex)->setChecked(true); // reported as a click on it
        return;
    }
    bandGroup_->clearSelection();
    bandChoice_ = band;
    scenario_.lambda = wavelengthOf(band);
    followWavelength();
    bandGroup_->setFittingTitle(bandCaption(band));
    bandGroup_->setAccessibleDescription(QStringLiteral("gewählt: %1").arg(bandCaption(band)));
    scheduleRedraw();
}

void MainWindow::setSensitivity(const std::optional<Threshold>& sensitivity) {
    sensitivity_ = sensitivity;
    scheduleRedraw();
}

WindowSetup MainWindow::setup() const {
    WindowSetup setup;
    setup.band = bandChoice_;
    setup.powerText = powerEdit_->text();
    setup.gainText = gainEdit_->text();
    setup.heightPosition = heightSlider_->position();
    setup.tiltPosition = tiltSlider_->position();
    setup.reflectivityPosition = reflectivitySlider_->position();
    setup.groundOn = groundCheckBox_->isChecked();
    setup.echoOnly = echoOnlyCheckBox_->isChecked();
    setup.isotropic = isotropicCheckBox_->isChecked();
    setup.scaleIndex = scaleGroup_->itemIndex();
    setup.sensitivity = sensitivity_;
    setup.link = link_;
    return setup;
}

void MainWindow::applySetup(const WindowSetup& setup) {
    // Each control reports its change as the user's would, so the map follows.
    chooseBand(setup.band);
    setFieldText(*powerEdit_, setup.powerText);
    setFieldText(*gainEdit_, setup.gainText);
    heightSlider_->setPosition(setup.heightPosition);
    tiltSlider_->setPosition(setup.tiltPosition);
    reflectivitySlider_->setPosition(setup.reflectivityPosition);
    groundCheckBox_->setChecked(setup.groundOn);
    echoOnlyCheckBox_->setChecked(setup.echoOnly);
    isotropicCheckBox_->setChecked(setup.isotropic);
    scaleGroup_->button(setup.scaleIndex)->setChecked(true);
    setSensitivity(setup.sensitivity);
    setLinkSettings(setup.link);
}

void MainWindow::setLinkSettings(const LinkSettings& link) {
    // Into a copy first: settings the scenario cannot take leave the window as it was.
    Scenario scenario = scenario_;
    applyLinkSettings(link, scenario);
    scenario_ = scenario;
    link_ = link;
    showLinkCaption();
    scheduleRedraw();
}

void MainWindow::followWavelength() {
    applyLinkSettings(link_, scenario_);
    showLinkCaption();
}

void MainWindow::showLinkCaption() {
    // The caption starts a few pixels into the frame's top line; as many stay free at its end.
    constexpr int kFrameEnds = 10;
    groundGroup_->setTitle(
        linkCaption(link_, QFontMetrics(groundGroup_->font()), groundGroup_->width() - kFrameEnds));
    const QString description = linkDescription(link_, scenario_);
    groundGroup_->setToolTip(description);
    groundGroup_->setAccessibleDescription(description);
}

FigureSettings MainWindow::figureSettings() const {
    FigureSettings settings;
    settings.scenario = scenario_;
    settings.link = linkSettings();
    settings.language = Language::german;
    // A power or gain typed with its unit is shown as typed, as the tool shows its --power and
    // --gain; a text the field does not read whole, or cannot read, as the value the map used.
    try {
        if (const std::string gain = gainEdit_->text().toStdString(); readGainField(gain).whole) {
            settings.gainText = gainTextAsGiven(gain);
        }
        if (const std::string power = powerEdit_->text().toStdString();
            readPowerField(power).whole) {
            settings.powerText = powerTextAsGiven(power);
        }
    } catch (const Error&) {
    }
    settings.bandText = bandFigureText(bandChoice_);
    settings.frequencyGiven = bandChoice_.isFrequency();
    settings.scaleIndex = scaleGroup_->itemIndex();
    settings.width = mapImage_.width();
    settings.height = mapImage_.height();
    if (const auto point = readout_->point()) {
        settings.profileHeights.push_back(point->second);
    }
    return settings;
}

QString MainWindow::settingsName() const {
    const auto squeezed = [](std::string_view label) {
        return fromView(label).remove(QLatin1Char(' '));
    };
    return QStringLiteral("tamvela-%1-%2")
        .arg(bandCaption(bandChoice_).remove(QLatin1Char(' ')),
             squeezed(kMapScales.at(static_cast<std::size_t>(scaleGroup_->itemIndex())).label));
}

void MainWindow::onHeightChanged(int position) {
    scenario_.txHeight = txHeightFromSlider(heightSlider_->maximum(), position);
    heightLabel_->setCaption(heightSliderText(scenario_.txHeight));
    scheduleRedraw();
}

void MainWindow::onPowerEdited(const QString& text) {
    readField(FailureState::Field::Power, text);
}

void MainWindow::onGainEdited(const QString& text) {
    readField(FailureState::Field::Gain, text);
}

void MainWindow::readField(FailureState::Field field, const QString& text) {
    const bool power = field == FailureState::Field::Power;
    try {
        const FieldReading reading =
            power ? readPowerField(text.toStdString()) : readGainField(text.toStdString());
        (power ? scenario_.P : scenario_.Gt) = reading.value;
        failures_.setTextFailure(field, QString(), QString());
        failures_.setMisread(
            field, marksOfReading(reading, power ? QStringLiteral(" W") : QString()).misread);
    } catch (const Error& error) {
        // A text beyond a double's range: nothing is stored, the field says why at once, and
        // a box tells it once typing has paused (onRedrawTimeout).
        failures_.setTextFailure(
            field, QString::fromUtf8(error.what()),
            textTooLarge(power ? QStringLiteral("Leistung") : QStringLiteral("Gewinn"), text));
    }
    showFailureState();
    scheduleRedraw();
}

void MainWindow::onBandChosen(int itemIndex) {
    if (const auto wavelength = bandWavelength(itemIndex)) {
        scenario_.lambda = *wavelength;
        followWavelength();
        bandChoice_ = BandChoice::band(itemIndex);
        bandGroup_->setFittingTitle(fromView(layout::control("bandGroup").text));
        bandGroup_->setAccessibleDescription(QString());
    }
    scheduleRedraw();
}

void MainWindow::onScaleChosen(int itemIndex) {
    if (const auto scale = metresPerPixelForScale(itemIndex, mapView_->width())) {
        metresPerPixel_ = *scale;
    }
    scheduleRedraw();
}

void MainWindow::onReflectivityChanged(int position) {
    scenario_.reflectivityPct = reflectivityPctFromSlider(position);
    reflectivityLabel_->setCaption(reflectivityText(scenario_.reflectivityPct));
    scheduleRedraw();
}

void MainWindow::onGroundToggled(bool on) {
    scenario_.groundOn = on;
    reflectivitySlider_->setVisible(on);
    reflectivityLabel_->setVisible(on);
    scheduleRedraw();
}

void MainWindow::onTiltChanged(int position) {
    scenario_.tiltDeg = tiltDegFromSlider(position);
    scheduleRedraw(); // the tilt label follows with the next evaluation
}

void MainWindow::onIsotropicToggled(bool on) {
    scenario_.isotropic = on;
    tiltSlider_->setVisible(!on);
    tiltLabel_->setVisible(!on);
    scheduleRedraw();
}

void MainWindow::onEchoOnlyToggled(bool on) {
    scenario_.echoOnly = on;
    scheduleRedraw();
}

} // namespace tamvela
