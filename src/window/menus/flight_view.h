#pragma once

#include "figure/figure_flight.h"
#include "flightlog/flight_log.h"
#include "flightlog/log_comparison.h"
#include "window/window_setup.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QAction;
class QImage;
class QMenu;

namespace tamvela {

struct FigureInput;
class MainWindow;
struct Scenario;

// A flight log opened over the map: "Flug öffnen…" and "Flug schließen" in the map's menu, the
// log read and set beside the window's settings, its track drawn over every map, its summary
// for the note above the map and its track and levels for a saved figure. A log that cannot be
// used raises tamvela::Error with the reason in German and leaves the open flight as it was.
class FlightView : public QObject {
    Q_OBJECT
public:
    // The two entries stand in mapMenu before the entry before, a separator after them.
    FlightView(MainWindow& window, QMenu& mapMenu, QAction* before);

    // Reads the log at path and sets it beside the current settings; the map is redrawn.
    void openFlight(const QString& path);
    // Forgets the open flight; the map is redrawn without it.
    void closeFlight();
    bool hasFlight() const { return log_.has_value(); }

    // Sets the open log beside scenario, as the map just drawn shows it.
    void compareWith(const Scenario& scenario);
    // Draws the track over map, a map of metresPerPixel whose bottom row is height 0.
    void drawOnto(QImage& map, double metresPerPixel) const;
    // The line the note above the map shows for the flight: its median residual and best
    // reflectivity; empty without a flight.
    QString summaryText() const;
    // Adds the track, the levels and a caption line to a figure of the window's map.
    void addToFigure(FigureInput& input) const;
    // Measured beside predicted at the row nearest to distance a and height b where that row's
    // dot lies within maxMetres; empty where none does.
    QString levelsNear(double a, double b, double maxMetres) const;

    QAction* openAction() const { return openAction_; }
    QAction* closeAction() const { return closeAction_; }
    QAction* fitAction() const { return fitAction_; }

    // The settings fitted to the flight: the reflectivity that spreads its residuals least (within
    // the slider's range) and the gain moved by the median residual, in dBi; nothing without a
    // comparison to fit to. The text says what changes, for the question before it is applied.
    struct Fit {
        WindowSetup setup;
        QString text;
    };
    std::optional<Fit> fittedSettings() const;
    // Applies the fit, or, while one is applied, gives back the settings before it.
    void toggleFit(bool ask = true);
    bool fitApplied() const { return beforeFit_.has_value(); }

private slots:
    void onOpenChosen();

private:
    QString askForLogPath();
    std::vector<FlightDot> trackDots() const;

    MainWindow& window_;
    QAction* openAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* fitAction_ = nullptr;
    std::optional<WindowSetup> beforeFit_; // the settings before the fit, while it is applied
    std::optional<FlightLog> log_;
    LogComparison comparison_;
    std::optional<Scenario> comparedWith_; // the settings comparison_ holds the model's levels of
    QString path_;
    QString lastFolder_;
};

} // namespace tamvela
