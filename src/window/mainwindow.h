#pragma once

#include "figure/figure_settings.h"
#include "map/map_readings.h"
#include "model/scenario.h"
#include "settings/link_settings.h"
#include "settings/option_number.h"
#include "window/band_choice.h"
#include "window/controls/model_controls.h"
#include "window/failure_state.h"
#include "window/settings_failure.h"
#include "window/window_setup.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QScrollArea;
class QTimer;

namespace tamvela {

class Error;
class FlightView;
class LinkMenus;
class MapSaving;
class MapPanel;
class WindowMenus;

// What starting the redraw timer raises when the system has no timer left.
inline constexpr const char* kNoTimerMessage = "Nicht genügend Timer verfügbar";

// Stops timer and starts a fresh interval; raises kNoTimerMessage if it did not start.
void restartTimer(QTimer& timer);

// The one window of Tamvela: the coverage map of a model transmitter with its controls, laid
// out as window_layout.h says. The controls (ModelControls) set the model's inputs; each change
// reaches a slot here through the error guard and asks for a redraw 200 ms later, so a burst
// of changes draws once.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // LayoutOnly builds the window as laid out, without the start-up that gives the controls
    // their start positions and draws the first map, for the tests of the layout itself.
    enum class Start { Started, LayoutOnly };

    explicit MainWindow(Start start = Start::Started);
    ~MainWindow() override;

    // The scrolling area that holds the window's own controls; (0, 0) of it is the top left
    // corner of the client area while nothing is scrolled.
    QWidget* clientArea() const { return clientArea_; }

    // The model's inputs as the controls set them, and the map's whole metres per pixel.
    const Scenario& scenario() const { return controls_->scenario(); }
    std::int32_t metresPerPixel() const { return controls_->metresPerPixel(); }

    // Microvolts at distance a and height b in metres; it also brings the antenna labels up to
    // date, except in the transmitter's own column (a = 0), which is 0 without computing.
    double voltageAt(std::int32_t a, std::int32_t b);

    // Asks for a redraw 200 ms from now; a further call before then moves it on.
    void scheduleRedraw();
    // Renders the whole map and then shows it in one piece; the readout then shows the new
    // map's values: under a pointer resting on the map, else at the distance and height it
    // names. Does nothing before start-up.
    void redrawMap();

    // The map of the current settings as shown, drawn first if a change has not reached it
    // yet; raises the model's error when it cannot be drawn.
    QImage currentMap();
    // What the render of currentMap's map found besides its pixels.
    const MapReadings& currentMapReadings() const { return mapReadings_; }
    // The settings a figure of the current map shows, with a profile at the readout's height
    // once the readout names one.
    FigureSettings figureSettings() const;
    // A file name for the current settings without extension: "tamvela-35MHz-1km".
    QString settingsName() const;
    MapSaving* mapSaving() const { return mapSaving_; }
    WindowMenus* menus() const { return menus_; }
    LinkMenus* linkMenus() const { return linkMenus_; }
    FlightView* flightView() const { return flightView_; }

    // The band computed with: a radio button's, or one chosen from the band menu, which leaves
    // no radio button selected and names the band in the group's caption.
    const BandChoice& bandChoice() const { return controls_->bandChoice(); }
    void chooseBand(const BandChoice& band) { controls_->chooseBand(band); }

    // The receiver's sensitivity: while one is set the map shows its contour and the readout
    // says whether the point reaches it. None at start.
    const std::optional<Threshold>& sensitivity() const { return sensitivity_; }
    void setSensitivity(const std::optional<Threshold>& sensitivity);

    // The ground and the receiver chosen from the menus: the scenario takes them (a named
    // ground's constants at the band's wavelength, again at every change of band), the
    // reflection group's caption names them, and the map is redrawn. The model's at start.
    const LinkSettings& linkSettings() const { return controls_->linkSettings(); }
    void setLinkSettings(const LinkSettings& link) { controls_->setLinkSettings(link); }

    // Every setting as the controls hold it, and all of them set at once.
    WindowSetup setup() const;
    void applySetup(const WindowSetup& setup);

    // The map of the current settings without the sensitivity's contour, as a figure takes it,
    // and the contour's data for the figure; see currentMap.
    QImage figureMap();
    std::optional<FigureThreshold> figureThreshold() const;

    // Whether the settings as they stand cannot be evaluated: the map then shows the last one
    // that could, greyed, and the readout no voltage.
    bool settingsFailed() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onFieldRead(FailureState::Field field, const QString& failureMessage,
                     const QString& failureText, const QString& misread);
    void onPointerMoved(QPoint at);
    void onRedrawTimeout();

private:
    // The window itself, with the scrolling client area that holds the controls.
    void buildFrame();
    void buildLayout();
    void buildTabOrder();
    void connectControls();
    void start();
    void refreshReadout();
    void showReadout(std::int32_t a, std::int32_t b);
    // Runs evaluation; a failure of the settings it finds is announced once per cause,
    // without a modal box that would take the keyboard from a field being typed in.
    template <class Evaluation> void announcingFailures(Evaluation&& evaluation);
    void announce(const QString& message, const QString& cause);
    void adjustClientSizeToFrame();

    // Shows the settings as failed and raises the error with its cause.
    [[noreturn]] void failEvaluation(const Error& error);
    void showFailureState();
    void markFields();
    void showSamplingNote();
    // Metres per map point for the readout: those of the map shown while the settings fail.
    std::int32_t readoutMetresPerPixel() const;

    QImage mapImage_;         // drawn off screen, then shown at once
    MapReadings mapReadings_; // with the sensitivity's mask while one is set
    QImage shownMap_;         // mapImage_ with the sensitivity's contour, as shown and saved
    std::optional<Threshold> sensitivity_;
    bool started_ = false;
    bool mapCurrent_ = false; // the map shown was drawn with the current settings
    FailureState failures_;
    std::int32_t shownMetresPerPixel_ = kStartMetresPerPixel; // of the map shown

    QScrollArea* scrollArea_ = nullptr;
    QWidget* clientArea_ = nullptr;
    MapPanel* map_ = nullptr; // the map with its axis labels and readout
    ModelControls* controls_ = nullptr;
    QTimer* redrawTimer_ = nullptr;
    MapSaving* mapSaving_ = nullptr;
    WindowMenus* menus_ = nullptr;
    LinkMenus* linkMenus_ = nullptr;
    FlightView* flightView_ = nullptr;

    QSize outerSize_; // frame included; smaller than laid out only on a small screen
    bool frameAdjusted_ = false;
    bool activationAsked_ = false;
};

} // namespace tamvela
