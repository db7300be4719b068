/*
 * Keeps one flight log beside the window's settings and derives the map's dots, the note, the
 * tooltip and the figure's data from a single comparison of the two. openFlight reads and compares
 * first and stores afterwards. compareWith then renews the comparison when the settings differ
 * from those it was made with, and the drawing and text methods only read the result. The fit runs
 * the other way: it turns the comparison's summary into settings for the window and keeps the
 * former ones, so that a second toggle can give them back.
 */
#include "window/menus/flight_view.h"

#include "figure/figure_input.h"
#include "figure/figure_words.h"
#include "model/error.h"
#include "model/units.h"
#include "window/dialogs/error_dialog.h"
#include "window/mainwindow.h"
#include "window/menus/map_saving.h"
#include "window/window_layout.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamvela {

namespace {

// A number of the note above the map, with the decimal comma its other numbers have.
QString germanNumber(double value, int decimals) {
    return withDecimalSign(QString::number(value, 'f', decimals), Language::german);
}

// A level in the readout's tooltip, with the decimal point of the readout's own levels.
QString readoutDbm(double dbm, int decimals) {
    return QString::number(dbm, 'f', decimals) + QStringLiteral(" dBm");
}

// Why a log cannot be used, in German, with the reason for an unreadable file after it.
QString logProblemGerman(LogProblem problem, const QString& detail) {
    switch (problem) {
    case LogProblem::unreadable:
        return QStringLiteral("das Log kann nicht gelesen werden") +
               (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail);
    case LogProblem::noColumns:
        return QStringLiteral("das Log hat keine Zeile mit Spaltennamen; das Telemetrie-Log "
                              "eines Senders beginnt mit einer (Date,Time,1RSS(dB),…)");
    case LogProblem::noPosition:
        return QStringLiteral("das Log hat keine Positionen: die GPS-Spalte fehlt (ein GPS im "
                              "Modell, dessen Sensor der Sender gefunden hat, schreibt sie)");
    case LogProblem::noFix:
        return QStringLiteral("das Log hat keine Positionen: keine Zeile der GPS-Spalte hat "
                              "einen Fix");
    case LogProblem::noRssi:
        return QStringLiteral("das Log hat keinen Empfangspegel: eine RSSI-Spalte in dBm "
                              "(1RSS oder 2RSS) fehlt");
    case LogProblem::noAltitude:
        return QStringLiteral("das Log hat keine Höhen: eine Höhenspalte (Alt oder GAlt) fehlt");
    }
    // Reached only by a value none of the cases names.
    return QStringLiteral("das Log ist nicht zu gebrauchen");
}

// What keeps path from being read as a log, in German, before it is opened: only a regular
// file is read, as a pipe or a device would hold the window until it gave its bytes.
QString fileProblem(const QString& path) {
    const QFileInfo info(path);
    // Existence is asked first: a missing path is neither a folder nor a regular file and would
    // otherwise get a misleading reason.
    if (!info.exists()) {
        return QStringLiteral("die Datei gibt es nicht");
    }
    if (info.isDir()) {
        return QStringLiteral("das ist ein Ordner, keine Datei");
    }
    if (!info.isFile()) {
        return QStringLiteral("das ist keine gewöhnliche Datei");
    }
    if (!info.isReadable()) {
        return QStringLiteral("keine Berechtigung, die Datei zu lesen");
    }
    return {};
}

// Whether a row's point stands on the map: placed, and not below the ground.
bool onMap(const RowComparison& row) {
    // trackDots and levelsNear both filter with this, so the tooltip speaks only for rows that
    // have a dot. It also makes sure both values are there before the callers dereference them.
    return row.distanceM && row.heightM && *row.heightM >= 0;
}

Error refusal(const QString& path, const QString& why) {
    // Both texts go in with one arg call, so a percent sign and digit inside the path are not
    // taken for a place marker.
    return Error(QStringLiteral("Der Flug %1 bleibt ungeöffnet: %2").arg(path, why).toStdString());
}

} // namespace

// The actions belong to this object, as inserting them in a menu does not hand them over. Each
// insertion goes directly in front of before, so they appear in the order of the calls. Closing
// and fitting start disabled, as there is no flight yet.
FlightView::FlightView(MainWindow& window, QMenu& mapMenu, QAction* before)
    : QObject(&window), window_(window) {
    openAction_ = new QAction(QStringLiteral("Flug öffnen…"), this);
    openAction_->setObjectName(QStringLiteral("openFlightAction"));
    closeAction_ = new QAction(QStringLiteral("Flug schließen"), this);
    closeAction_->setObjectName(QStringLiteral("closeFlightAction"));
    closeAction_->setEnabled(false);
    fitAction_ = new QAction(QStringLiteral("Einstellungen an Flug anpassen"), this);
    fitAction_->setObjectName(QStringLiteral("fitFlightAction"));
    fitAction_->setCheckable(true);
    fitAction_->setEnabled(false);
    // The lambda drops the signal's checked flag, which a direct connection would pass as ask.
    // Listening to triggered, not toggled, keeps the setChecked calls in this class from starting
    // toggleFit again.
    connect(fitAction_, &QAction::triggered, this, [this] { toggleFit(); });
    mapMenu.insertAction(before, openAction_);
    mapMenu.insertAction(before, closeAction_);
    mapMenu.insertAction(before, fitAction_);
    mapMenu.insertSeparator(before);
    connect(openAction_, &QAction::triggered, this, guarded(this, &FlightView::onOpenChosen));
    connect(closeAction_, &QAction::triggered, this,
            [this] { runGuarded([this] { closeFlight(); }); });
}

void FlightView::openFlight(const QString& path) {
    if (const QString problem = fileProblem(path); !problem.isEmpty()) {
        throw refusal(path, problem);
    }
    LogRead read = readFlightLogFile(QFile::encodeName(path).toStdString());
    if (!read.log) {
        throw refusal(path, logProblemGerman(read.problem, QString::fromStdString(read.detail)));
    }
    // Everything read: only now does the open flight change.
    LogComparison comparison = compareLog(*read.log, window_.scenario());
    // The comparison is made before the log is moved from, and an error from it leaves all members
    // untouched.
    log_ = std::move(*read.log);
    comparison_ = std::move(comparison);
    // Stored before the redraw, so that a compareWith for these same settings returns at once.
    comparedWith_ = window_.scenario();
    path_ = path;
    lastFolder_ = QFileInfo(path).absolutePath();
    closeAction_->setEnabled(true);
    // Settings fitted to the previous flight stay in the window; only the way back to those before
    // them is dropped.
    beforeFit_.reset();
    window_.redrawMap();
    fitAction_->setChecked(false);
    // Asked last, as fittedSettings reads the log and comparison stored above.
    fitAction_->setEnabled(fittedSettings().has_value());
}

// The members are cleared before the redraw, so drawOnto finds no log and leaves the map bare.
// lastFolder_ stays, and the next open dialog starts there.
void FlightView::closeFlight() {
    log_.reset();
    comparison_ = LogComparison{};
    comparedWith_.reset();
    path_.clear();
    closeAction_->setEnabled(false);
    beforeFit_.reset();
    fitAction_->setChecked(false);
    fitAction_->setEnabled(false);
    window_.redrawMap();
}

std::optional<FlightView::Fit> FlightView::fittedSettings() const {
    const LogSummary& summary = comparison_.summary;
    const double gain = window_.scenario().Gt;
    // The gain is turned into decibels below, which needs a positive factor; written as !(gain >
    // 0), the test also turns away a NaN.
    if (!log_ || !summary.medianResidualDb || !summary.bestReflectivityPct || !(gain > 0)) {
        return std::nullopt;
    }
    // Starts from the window's whole setup, so whatever the fit does not touch is kept.
    Fit fit{window_.setup(), {}};
    // The slider's positions count down from 100 %; below its lowest the fit takes that.
    const auto& range = layout::kReflectivityRange;
    // A best reflectivity of 30 % gives position 70, unless the slider's range ends before it.
    const int position =
        std::clamp(100 - *summary.bestReflectivityPct, range.minimum, range.maximum);
    fit.setup.reflectivityPosition = position;
    // The median is measured minus predicted, so a positive one raises the gain. With a factor of
    // 4 (about 6.02 dBi) and a median of 2.5 dB the sum is 8.52, and the setup receives "8,5 dBi",
    // rounded to one decimal.
    const double gainDbi = dbOfPowerFactor(gain) + *summary.medianResidualDb;
    const QString gainText = germanNumber(gainDbi, 1) + QStringLiteral(" dBi");
    fit.setup.gainText = gainText;
    // The single arg calls fill %1 to %3 in turn, and the last one fills %4 to %6 together, so the
    // gain text from the window is not searched for markers. In "%%3" the first sign is the
    // printed percent. The remark about the slider appears when its percentage differs from the
    // best one.
    fit.text =
        QStringLiteral("Reflektivität %1 % → %2 %%3\nGewinn %4 → %5 (Median gemessen − "
                       "vorhergesagt %6 dB)")
            .arg(reflectivityPctFromSlider(window_.setup().reflectivityPosition))
            .arg(reflectivityPctFromSlider(position))
            .arg(reflectivityPctFromSlider(position) != *summary.bestReflectivityPct
                     ? QStringLiteral(" (der Regler reicht nicht bis %1 %)")
                           .arg(*summary.bestReflectivityPct)
                     : QString())
            .arg(window_.setup().gainText, gainText, germanNumber(*summary.medianResidualDb, 1));
    return fit;
}

// beforeFit_ is the state: filled means a fit is applied and this call undoes it. A click has
// already flipped the action's check mark when this runs, so the ways out set it to what really
// holds, also after a refused question. Without ask the fit is applied unasked.
void FlightView::toggleFit(bool ask) {
    if (beforeFit_) {
        const WindowSetup before = *beforeFit_;
        // Emptied before the settings go back, so anything applySetup sets off already sees
        // fitApplied() as false.
        beforeFit_.reset();
        window_.applySetup(before);
        fitAction_->setChecked(false);
        return;
    }
    const auto fit = fittedSettings();
    // The action is enabled when a flight opens, but settings changed since may leave nothing to
    // fit.
    if (!fit) {
        fitAction_->setChecked(false);
        return;
    }
    if (ask && QMessageBox::question(&window_, QStringLiteral("Einstellungen an Flug anpassen"),
                                     fit->text + QStringLiteral("\n\nÜbernehmen? Ein zweiter "
                                                                "Klick nimmt es zurück.")) !=
                   QMessageBox::Yes) {
        fitAction_->setChecked(false);
        return;
    }
    // Taken before applySetup, after which the window would return the fitted setup. It is stored
    // only once applySetup has returned, so a throw there does not count as an applied fit.
    const WindowSetup before = window_.setup();
    window_.applySetup(fit->setup);
    beforeFit_ = before;
    fitAction_->setChecked(true);
}

void FlightView::compareWith(const Scenario& scenario) {
    // A redraw for the same settings (a resize, the scale) leaves the flight's levels as they are.
    if (!log_ || comparedWith_ == scenario) {
        return;
    }
    try {
        // comparison_ changes only if compareLog returns, and comparedWith_ only after it, so the
        // two keep describing the same settings. After an error the old pair stays, and the next
        // call with these settings tries again.
        comparison_ = compareLog(*log_, scenario);
        comparedWith_ = scenario;
    } catch (const Error&) {
        // Settings the model cannot evaluate keep the comparison of the map still shown.
    }
}

std::vector<FlightDot> FlightView::trackDots() const {
    std::vector<FlightDot> dots;
    for (const RowComparison& row : comparison_.rows) {
        if (onMap(row)) {
            // measuredDbm may be empty: a row without a connection still gets its dot, which the
            // figure's caption calls a ring.
            dots.push_back({*row.distanceM, *row.heightM, row.measuredDbm});
        }
    }
    return dots;
}

void FlightView::drawOnto(QImage& map, double metresPerPixel) const {
    // Painting needs an image with pixels, so a null map is left alone.
    if (!log_ || map.isNull()) {
        return;
    }
    QPainter painter(&map);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTrackDots(painter, map.rect(), metresPerPixel, trackDots());
}

QString FlightView::summaryText() const {
    if (!log_) {
        return {};
    }
    const LogSummary& s = comparison_.summary;
    // A log can be open and still have no row to compare; the note then says so instead of giving
    // a number.
    if (!s.medianResidualDb) {
        return QStringLiteral("Flug: keine Zeile mit Fix und Verbindung zum Vergleich");
    }
    QString text = QStringLiteral("Flug: Median gemessen − vorhergesagt %1 dB")
                       .arg(germanNumber(*s.medianResidualDb, 1));
    if (s.bestReflectivityPct) {
        text += QStringLiteral(", beste Reflexion %1 %").arg(*s.bestReflectivityPct);
    }
    return text;
}

void FlightView::addToFigure(FigureInput& input) const {
    if (!log_) {
        return;
    }
    FigureFlight drawn;
    const auto& rows = log_->rows;
    // Rows' numbers stand in for the time where a row has none.
    drawn.timed = std::all_of(rows.begin(), rows.end(),
                              [](const LogRow& row) { return row.timeS.has_value(); });
    drawn.track = trackDots();
    // Row i of the log and row i of the comparison are the same row; the loop ends with the
    // shorter list. Rows without a place on the map count here too, unlike in the track.
    for (std::size_t i = 0; i < rows.size() && i < comparison_.rows.size(); ++i) {
        const RowComparison& row = comparison_.rows[i];
        const double time = drawn.timed ? *rows[i].timeS : static_cast<double>(i + 1);
        drawn.levels.push_back({time, row.measuredDbm, row.predictedDbm});
    }
    input.flight = std::move(drawn);
    input.caption.append(QStringLiteral("Fluglog %1 (%2 Zeilen): Punkte in der Farbe des "
                                        "gemessenen Pegels, Ringe ohne Verbindung")
                             .arg(QFileInfo(path_).fileName())
                             .arg(comparison_.summary.rowsRead));
}

QString FlightView::levelsNear(double a, double b, double maxMetres) const {
    if (!log_) {
        return {};
    }
    std::optional<std::size_t> nearest;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < comparison_.rows.size(); ++i) {
        const RowComparison& row = comparison_.rows[i];
        if (!onMap(row)) {
            continue;
        }
        const double off = std::hypot(*row.distanceM - a, *row.heightM - b);
        // The limit itself still counts, and the strict comparison keeps the earlier of two
        // equally near rows. With a = 100, b = 10 and maxMetres = 5, a row at (103, 14) lies 5
        // away and is taken; a later one at (97, 6), also 5 away, does not replace it.
        if (off <= maxMetres && off < best) {
            best = off;
            nearest = i;
        }
    }
    if (!nearest) {
        return {};
    }
    // The index found serves both lists: the levels come from the comparison, the line number from
    // the log.
    const RowComparison& row = comparison_.rows[*nearest];
    const QString measured =
        row.measuredDbm ? readoutDbm(*row.measuredDbm, 0) : QStringLiteral("keine Verbindung");
    const QString predicted =
        row.predictedDbm ? readoutDbm(*row.predictedDbm, 1) : QStringLiteral("keine Vorhersage");
    return QStringLiteral("Flug, Zeile %1: gemessen %2, vorhergesagt %3")
        .arg(log_->rows[*nearest].line)
        .arg(measured, predicted);
}

void FlightView::onOpenChosen() {
    const QString path = askForLogPath();
    // An empty path means the dialog was cancelled, and the open flight stays.
    if (!path.isEmpty()) {
        openFlight(path);
    }
}

QString FlightView::askForLogPath() {
    // Until a flight has been opened, the dialog starts where the map's save dialog would.
    const QString folder = lastFolder_.isEmpty() ? window_.mapSaving()->startFolder() : lastFolder_;
    QFileDialog dialog(&window_, QStringLiteral("Flug öffnen"), folder);
    dialog.setObjectName(QStringLiteral("flightDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Telemetrie-Logs (*.csv)"), QStringLiteral("Alle Dateien (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace tamvela
