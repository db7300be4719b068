#pragma once

#include "model/scenario.h"
#include "settings/link_settings.h"
#include "window/band_choice.h"
#include "window/controls/control_widgets.h"
#include "window/failure_state.h"
#include "window/window_setup.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

class QGroupBox;
class QWidget;

namespace tamvela {

class RadioGroup;

// The controls of the model's inputs: the height slider, the power and gain fields, the band
// and scale groups, the ground's reflectivity, the antenna's tilt and the two switches, each at
// its place in window_layout.h. It turns their changes into the model's inputs (the scenario,
// the band, the map's metres per pixel) and tells the window of each by a signal; the window
// draws, and says what fails.
class ModelControls : public QObject {
    Q_OBJECT
public:
    // Builds the controls in clientArea in their layout state, the scenario as the sliders
    // stand; their signals reach this object's slots from now on. map is the map view, whose
    // width a scale divides.
    ModelControls(QWidget& clientArea, const QWidget& map, QObject* parent);

    // The model's inputs as the controls set them, and the map's whole metres per pixel.
    const Scenario& scenario() const { return scenario_; }
    std::int32_t metresPerPixel() const { return metresPerPixel_; }

    // The band computed with: a radio button's, or one chosen from the band menu, which leaves
    // no radio button selected and names the band in the group's caption.
    const BandChoice& bandChoice() const { return bandChoice_; }
    void chooseBand(const BandChoice& band);

    // The ground and the receiver chosen from the menus: the scenario takes them (a named
    // ground's constants at the band's wavelength, again at every change of band) and the
    // ground group's caption names them. The model's at start; settings the scenario cannot
    // take raise its error and leave everything as it was.
    const LinkSettings& linkSettings() const { return link_; }
    void setLinkSettings(const LinkSettings& link);

    // The controls' part of the window's setup, with the link settings; no sensitivity.
    WindowSetup setup() const;
    // Sets each control as setup holds it, each reporting its change as the user's would;
    // the sensitivity and the link settings are the caller's to set after it.
    void applySetup(const WindowSetup& setup);

    // Moves the sliders from their layout positions to their start positions, each move
    // reported as a change.
    void moveToStartPositions();

    // Writes the antenna's height and tilt labels from the scenario.
    void refreshAntennaLabels();
    // Shows the power and gain fields' marks as failures holds them for their values now.
    void markFields(const FailureState& failures);

    // The controls in the order Tab visits them, the height slider first.
    QList<QWidget*> tabOrder() const { return tamvela::tabOrder(widgets_); }
    // The groups the menus name: the band menu follows the band group, the link menus
    // describe the ground group.
    RadioGroup& bandGroup() const { return *widgets_.bandGroup; }
    QGroupBox& groundGroup() const { return *widgets_.groundGroup; }

signals:
    // A model input changed: the map no longer shows the settings.
    void settingsChanged();
    // The power or gain field was read: failureMessage and failureText say why no number
    // reads its text (both empty when one does), misread what a readable text was read as
    // where not all of it (empty: all). settingsChanged follows.
    void fieldRead(FailureState::Field field, const QString& failureMessage,
                   const QString& failureText, const QString& misread);

private slots:
    void onHeightChanged(int position);
    void onPowerEdited(const QString& text);
    void onGainEdited(const QString& text);
    void onBandChosen(int itemIndex);
    void onScaleChosen(int itemIndex);
    void onReflectivityChanged(int position);
    void onGroundToggled(bool on);
    void onTiltChanged(int position);
    void onIsotropicToggled(bool on);
    void onEchoOnlyToggled(bool on);

private:
    void connectControls();
    // Reads a power or gain field's text into the scenario, or tells why it cannot.
    void readField(FailureState::Field field, const QString& text);
    // The scenario's wavelength changed: a named ground takes its constants there.
    void followWavelength();

    const QWidget& map_;
    Scenario scenario_;
    std::int32_t metresPerPixel_ = kStartMetresPerPixel;
    BandChoice bandChoice_;
    LinkSettings link_;

    ControlWidgets widgets_;
};

} // namespace tamvela
