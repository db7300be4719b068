#include "window/controls/model_controls.h"

#include "map/label_texts.h"
#include "map/map_geometry.h"
#include "model/bands.h"
#include "model/error.h"
#include "model/field_reading.h"
#include "window/dialogs/error_dialog.h"
#include "window/layout_controls.h"
#include "window/link_caption.h"
#include "window/widgets/field_marking.h"
#include "window/widgets/label.h"
#include "window/widgets/radiogroup.h"
#include "window/widgets/trackbar.h"
#include "window/window_layout.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace tamvela {

ModelControls::ModelControls(QWidget& clientArea, const QWidget& map, QObject* parent)
    : QObject(parent), map_(map) {
    build(clientArea);
    // Only now, with every control in its layout state, do its signals reach the slots.
    connectControls();
}

void ModelControls::build(QWidget& clientArea) {
    QWidget* const client = &clientArea;
    using layout::control;

    // Created in the order of the layout's table.
    heightLabel_ = makeLabel(control("heightLabel"), client);
    makeLabel(control("powerLabel"), client);
    makeLabel(control("gainLabel"), client);
    heightSlider_ =
        makeTrackBar(control("heightSlider"), Qt::Vertical, layout::kHeightRange, client);
    powerEdit_ = makeEdit(control("powerEdit"), client);
    gainEdit_ = makeEdit(control("gainEdit"), client);

    bandGroup_ = makeRadioGroup(control("bandGroup"), itemLabels(kBands, kWindowBandCount),
                                kStartBandIndex, client);
    scaleGroup_ = makeRadioGroup(control("scaleGroup"),
                                 itemLabels(kMapScales, static_cast<int>(kMapScales.size())),
                                 kStartScaleIndex, client);

    groundGroup_ = makeGroupBox(control("groundGroup"), client);
    reflectivityLabel_ = makeLabel(control("reflectivityLabel"), client);
    reflectivitySlider_ = makeTrackBar(control("reflectivitySlider"), Qt::Vertical,
                                       layout::kReflectivityRange, client);
    groundCheckBox_ = makeCheckBox(control("groundCheckBox"), scenario_.groundOn, client);

    makeGroupBox(control("antennaGroup"), client);
    tiltLabel_ = makeLabel(control("tiltLabel"), client);
    tiltSlider_ = makeTrackBar(control("tiltSlider"), Qt::Horizontal, layout::kTiltRange, client);
    isotropicCheckBox_ = makeCheckBox(control("isotropicCheckBox"), scenario_.isotropic, client);

    echoOnlyCheckBox_ = makeCheckBox(control("echoOnlyCheckBox"), scenario_.echoOnly, client);

    // The model's inputs that the sliders set, as the sliders stand before start-up.
    scenario_.txHeight = txHeightFromSlider(heightSlider_->maximum(), heightSlider_->position());
    scenario_.tiltDeg = tiltDegFromSlider(tiltSlider_->position());
    scenario_.reflectivityPct = reflectivityPctFromSlider(reflectivitySlider_->position());
}

QList<QWidget*> ModelControls::tabOrder() const {
    // Every button of a radio group is in the chain; only the selected one takes Tab
    // (RadioGroup keeps the focus policies right), and hidden controls are skipped.
    QList<QWidget*> chain{heightSlider_, powerEdit_, gainEdit_};
    for (RadioGroup* group : {bandGroup_, scaleGroup_}) {
        for (int i = 0; i < group->count(); ++i) {
            chain.append(group->button(i));
        }
    }
    chain.append(
        {reflectivitySlider_, groundCheckBox_, tiltSlider_, isotropicCheckBox_, echoOnlyCheckBox_});
    return chain;
}

void ModelControls::connectControls() {
    using Self = ModelControls;
    connect(heightSlider_, &TrackBar::changed, this, guarded(this, &Self::onHeightChanged));
    connect(reflectivitySlider_, &TrackBar::changed, this,
            guarded(this, &Self::onReflectivityChanged));
    connect(tiltSlider_, &TrackBar::changed, this, guarded(this, &Self::onTiltChanged));
    connect(bandGroup_, &RadioGroup::itemChosen, this, guarded(this, &Self::onBandChosen));
    connect(scaleGroup_, &RadioGroup::itemChosen, this, guarded(this, &Self::onScaleChosen));
    connect(powerEdit_, &QLineEdit::textChanged, this, guarded(this, &Self::onPowerEdited));
    connect(gainEdit_, &QLineEdit::textChanged, this, guarded(this, &Self::onGainEdited));
    connect(groundCheckBox_, &QCheckBox::toggled, this, guarded(this, &Self::onGroundToggled));
    connect(isotropicCheckBox_, &QCheckBox::toggled, this,
            guarded(this, &Self::onIsotropicToggled));
    connect(echoOnlyCheckBox_, &QCheckBox::toggled, this, guarded(this, &Self::onEchoOnlyToggled));
    powerEdit_->installEventFilter(this);
    gainEdit_->installEventFilter(this);
}

bool ModelControls::eventFilter(QObject* watched, QEvent* event) {
    // A field left shows its text from the start, number before unit, not its scrolled end;
    // not when the focus only goes to a box or menu for a while: typing goes on where it was.
    if (event->type() == QEvent::FocusOut && (watched == powerEdit_ || watched == gainEdit_)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            static_cast<QLineEdit*>(watched)->setCursorPosition(0);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ModelControls::moveToStartPositions() {
    // The reflectivity slider is already at its start position, so setting it reports
    // nothing: its label is written directly, once.
    reflectivitySlider_->setPosition(layout::kReflectivityRange.startPosition);
    onReflectivityChanged(reflectivitySlider_->position());
    heightSlider_->setPosition(layout::kHeightRange.minimum);
    heightSlider_->setPosition(layout::kHeightRange.startPosition);
}

void ModelControls::refreshAntennaLabels() {
    heightLabel_->setCaption(heightSliderText(scenario_.txHeight));
    tiltLabel_->setCaption(tiltText(scenario_.tiltDeg));
}

void ModelControls::markFields(const FailureState& failures) {
    markField(*powerEdit_, fromView(layout::control("powerEdit").hint),
              failures.marks(FailureState::Field::Power, scenario_));
    markField(*gainEdit_, fromView(layout::control("gainEdit").hint),
              failures.marks(FailureState::Field::Gain, scenario_));
}

void ModelControls::chooseBand(const BandChoice& band) {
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
    emit settingsChanged();
}

WindowSetup ModelControls::setup() const {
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
    setup.link = link_;
    return setup;
}

void ModelControls::applySetup(const WindowSetup& setup) {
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
}

void ModelControls::setLinkSettings(const LinkSettings& link) {
    // Into a copy first: settings the scenario cannot take leave the window as it was.
    Scenario scenario = scenario_;
    applyLinkSettings(link, scenario);
    scenario_ = scenario;
    link_ = link;
    showLinkCaption();
    emit settingsChanged();
}

void ModelControls::followWavelength() {
    applyLinkSettings(link_, scenario_);
    showLinkCaption();
}

void ModelControls::showLinkCaption() {
    // The caption starts a few pixels into the frame's top line; as many stay free at its end.
    constexpr int kFrameEnds = 10;
    groundGroup_->setTitle(
        linkCaption(link_, QFontMetrics(groundGroup_->font()), groundGroup_->width() - kFrameEnds));
    const QString description = linkDescription(link_, scenario_);
    groundGroup_->setToolTip(description);
    groundGroup_->setAccessibleDescription(description);
}

FigureSettings ModelControls::figureSettings() const {
    FigureSettings settings;
    settings.scenario = scenario_;
    settings.link = link_;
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
    return settings;
}

QString ModelControls::settingsName() const {
    const auto squeezed = [](std::string_view label) {
        return fromView(label).remove(QLatin1Char(' '));
    };
    return QStringLiteral("tamvela-%1-%2")
        .arg(bandCaption(bandChoice_).remove(QLatin1Char(' ')),
             squeezed(kMapScales.at(static_cast<std::size_t>(scaleGroup_->itemIndex())).label));
}

void ModelControls::onHeightChanged(int position) {
    scenario_.txHeight = txHeightFromSlider(heightSlider_->maximum(), position);
    heightLabel_->setCaption(heightSliderText(scenario_.txHeight));
    emit settingsChanged();
}

void ModelControls::onPowerEdited(const QString& text) {
    readField(FailureState::Field::Power, text);
}

void ModelControls::onGainEdited(const QString& text) {
    readField(FailureState::Field::Gain, text);
}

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
            textTooLarge(power ? QStringLiteral("Leistung") : QStringLiteral("Gewinn"), text),
            QString());
    }
    emit settingsChanged();
}

void ModelControls::onBandChosen(int itemIndex) {
    if (const auto wavelength = bandWavelength(itemIndex)) {
        scenario_.lambda = *wavelength;
        followWavelength();
        bandChoice_ = BandChoice::band(itemIndex);
        bandGroup_->setFittingTitle(fromView(layout::control("bandGroup").text));
        bandGroup_->setAccessibleDescription(QString());
    }
    emit settingsChanged();
}

void ModelControls::onScaleChosen(int itemIndex) {
    if (const auto scale = metresPerPixelForScale(itemIndex, map_.width())) {
        metresPerPixel_ = *scale;
    }
    emit settingsChanged();
}

void ModelControls::onReflectivityChanged(int position) {
    scenario_.reflectivityPct = reflectivityPctFromSlider(position);
    reflectivityLabel_->setCaption(reflectivityText(scenario_.reflectivityPct));
    emit settingsChanged();
}

void ModelControls::onGroundToggled(bool on) {
    scenario_.groundOn = on;
    reflectivitySlider_->setVisible(on);
    reflectivityLabel_->setVisible(on);
    emit settingsChanged();
}

void ModelControls::onTiltChanged(int position) {
    scenario_.tiltDeg = tiltDegFromSlider(position);
    emit settingsChanged(); // the tilt label follows with the next evaluation
}

void ModelControls::onIsotropicToggled(bool on) {
    scenario_.isotropic = on;
    tiltSlider_->setVisible(!on);
    tiltLabel_->setVisible(!on);
    emit settingsChanged();
}

void ModelControls::onEchoOnlyToggled(bool on) {
    scenario_.echoOnly = on;
    emit settingsChanged();
}

} // namespace tamvela
