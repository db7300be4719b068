#include "window/mainwindow.h"

#include "encode/image_file.h"
#include "figure/figure_settings.h"
#include "figure/geometry/threshold_contour.h"
#include "map/coverage_drawing.h"
#include "map/label_texts.h"
#include "model/error.h"
#include "model/interference_period.h"
#include "model/point_voltage.h"
#include "tamvela/version.h"
#include "window/accessibility.h"
#include "window/dialogs/error_dialog.h"
#include "window/dialogs/sensitivity_dialog.h"
#include "window/layout_controls.h"
#include "window/map_panel.h"
#include "window/map_readout.h"
#include "window/menus/flight_view.h"
#include "window/menus/link_menus.h"
#include "window/menus/map_saving.h"
#include "window/menus/window_menus.h"
#include "window/setup_figure.h"
#include "window/widgets/app_icon.h"
#include "window/widgets/mapview.h"
#include "window/widgets/tamvelastyle.h"
#include "window/widgets/trackbar_accessible.h"
#include "window/widgets/window_font.h"
#include "window/window_layout.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <optional>
#include <utility>

namespace tamvela {

namespace {

constexpr int kRedrawDelayMs = 200;
constexpr int kHintVisibleMs = 10000;
constexpr int kHintDelayMs = 100;
// How near the readout's point a flight's track point must lie for its levels, in map pixels.
constexpr double kFlightPointPixels = 3;

} // namespace

void restartTimer(QTimer& timer) {
    timer.stop();
    timer.start();
    // A refused timer gets id 0, which QTimer still counts as active; it would never tick.
    if (timer.timerId() <= 0) {
        timer.stop();
        throw Error(kNoTimerMessage);
    }
}

MainWindow::MainWindow(Start start) : QWidget(nullptr) {
    installTamvelaStyle();
    installTrackBarAccessibility(); // before any bar exists, so none gets Qt's own interface
    buildLayout();
    buildTabOrder();
    // Only now, with every control in its layout state, do its signals reach the slots.
    connectControls();
    mapSaving_ = new MapSaving(*this, map_->view());
    menus_ = new WindowMenus(*this, *mapSaving_->menu(), controls_->bandGroup());
    linkMenus_ = new LinkMenus(*this, *mapSaving_->menu(), menus_->sensitivityAction(),
                               controls_->groundGroup());
    flightView_ = new FlightView(*this, *mapSaving_->menu(), menus_->helpAction());
    if (start == Start::Started) {
        runGuarded([this] { this->start(); });
    }
}

MainWindow::~MainWindow() {
    // They go before the widgets they watch and wire, which are deleted only after this body:
    // nothing a widget does on its way out then reaches a window that is half gone.
    delete map_;
    delete controls_;
}

void MainWindow::buildFrame() {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(fromView(layout::kCaptionName) + fromView(kMajorMinorVersion));
    setWindowIcon(tamvelaIcon());
    setFont(windowFont());
    setBackgroundRole(QPalette::Window); // the desktop's button face
    setAutoFillBackground(true);
    move(layout::kTopLeft);
    // Without a frame (no window manager) the client area is the whole outer size; a frame,
    // once known, takes its share (adjustClientSizeToFrame).
    outerSize_ = layout::kWindowOuterSize;
    resize(outerSize_);

    // The controls stand in a fixed area that scrolls when the window is made smaller; a
    // larger window only shows more background.
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidgetResizable(true);
    auto* windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSpacing(0);
    windowLayout->addWidget(scrollArea_);
    clientArea_ = new QWidget;
    clientArea_->setObjectName(QStringLiteral("clientArea"));
    clientArea_->setMinimumSize(layout::kControlsExtent);
    clientArea_->setBackgroundRole(QPalette::Window);
    clientArea_->setAutoFillBackground(true);
    scrollArea_->setWidget(clientArea_);
}

void MainWindow::buildLayout() {
    buildFrame();
    QWidget* const client = clientArea_;
    map_ = new MapPanel(*client, this);
    controls_ = new ModelControls(*client, map_->view(), this);
    // Made apart, the map's part and the controls lie one above the other as laid out.
    stackAsLaidOut(*client);

    redrawTimer_ = new QTimer(this);
    redrawTimer_->setObjectName(QStringLiteral("redrawTimer"));
    redrawTimer_->setInterval(kRedrawDelayMs);
    // A coarse timer may fire up to 5 % early; the redraw must wait the full interval.
    redrawTimer_->setTimerType(Qt::PreciseTimer);

    describeForAssistiveTechnology(*clientArea_);
}

void MainWindow::buildTabOrder() {
    QList<QWidget*> chain = controls_->tabOrder();
    // The map comes last: there the arrow keys move a cross-hair through the readout.
    chain.append(&map_->view());
    for (qsizetype i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    }
    chain.first()->setFocus(Qt::OtherFocusReason);
}

void MainWindow::connectControls() {
    // Each change of a model input reaches here through the guard of its own.
    connect(controls_, &ModelControls::settingsChanged, this,
            guarded(this, &MainWindow::scheduleRedraw));
    connect(controls_, &ModelControls::fieldRead, this, guarded(this, &MainWindow::onFieldRead));
    connect(&map_->view(), &MapView::pointerMoved, this,
            guarded(this, &MainWindow::onPointerMoved));
    connect(redrawTimer_, &QTimer::timeout, this, guarded(this, &MainWindow::onRedrawTimeout));
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show && !activationAsked_) {
        // The window takes the keyboard when it opens, as a program's one window does. A
        // window manager does that by itself; without one (a bare X server) nobody would, and
        // an inactive window shows no hints and moves no radio selection with the arrow keys.
        activationAsked_ = true;
        activateWindow();
    }
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        adjustClientSizeToFrame();
        break;
    default:
        break;
    }
    return handled;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing ends the program; a redraw still pending must not run on the way out.
    redrawTimer_->stop();
    QWidget::closeEvent(event);
}

void MainWindow::adjustClientSizeToFrame() {
    if (frameAdjusted_ || !isWindow()) {
        return;
    }
    const QWindow* const handle = windowHandle();
    if (handle == nullptr) {
        return;
    }
    const QMargins frame = handle->frameMargins();
    if (frame.isNull()) {
        return; // no frame known (yet, or ever: an X server without a window manager)
    }
    frameAdjusted_ = true;
    resize(layout::clientSizeForFrame(frame, outerSize_));
}

void MainWindow::start() {
    // Hint timing: how long a hint stays, then how long the mouse must rest first.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (!control->toolTip().isEmpty()) {
            control->setToolTipDuration(kHintVisibleMs);
        }
    }
    installTamvelaStyle()->setToolTipWakeUpDelay(kHintDelayMs);

    // Nothing to scale back: the layout is in device-independent pixels, which Qt maps onto
    // the screen's pixels by the desktop's scale, and fonts and styles follow that scale alone
    // (sizeFontsAndStylesByScaleOnly), so every control keeps its designed geometry.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect place =
            layout::placementOnScreen(screen->availableGeometry(), layout::kWindowOuterSize);
        outerSize_ = place.size();
        move(place.topLeft());
        resize(outerSize_);
    }

    mapImage_ = QImage(map_->view().size(), QImage::Format_RGB32);
    mapImage_.fill(Qt::white);

    controls_->moveToStartPositions();

    started_ = true;
    scheduleRedraw();
}

double MainWindow::voltageAt(std::int32_t a, std::int32_t b) {
    // The transmitter's own column leaves the antenna labels as they are.
    if (a != 0) {
        controls_->refreshAntennaLabels();
    }
    return pointVoltage(scenario(), a, b);
}

void MainWindow::scheduleRedraw() {
    // Every change of a setting comes here: the map no longer shows it, and the fields' marks
    // follow what they hold now.
    mapCurrent_ = false;
    markFields();
    restartTimer(*redrawTimer_);
}

template <class Evaluation> void MainWindow::announcingFailures(Evaluation&& evaluation) {
    try {
        std::forward<Evaluation>(evaluation)();
    } catch (const ExplainedError& error) {
        announce(QString::fromUtf8(error.what()), error.cause());
    }
}

void MainWindow::announce(const QString& message, const QString& cause) {
    // Once per cause while it lasts: a mouse move over the map or a change of another setting
    // brings the same box back no more than the redraw that found it.
    if (failures_.announceOnce(message + QLatin1Char('\n') + cause)) {
        announceError(*this, message, cause);
    }
}

void MainWindow::redrawMap() {
    if (!started_) {
        return;
    }
    // Every evaluation off the transmitter's column would refresh the antenna labels. Nothing
    // can change a control while the render runs, so they are refreshed once, here, where only
    // this thread touches them: that is before any evaluation, so also before any can fail.
    if (mapImage_.width() > 1) {
        controls_->refreshAntennaLabels();
    }
    const Scenario scenario = this->scenario();
    const std::int32_t metresPerPixel = controls_->metresPerPixel();
    mapReadings_ = MapReadings{};
    if (sensitivity_) {
        mapReadings_.thresholdMicrovolts = sensitivity_->microvolts;
    }
    try {
        drawCoverageMap(mapImage_, metresPerPixel, scenario, 0, {}, &mapReadings_);
    } catch (const Error& error) {
        failEvaluation(error);
    }
    shownMap_ = mapImage_;
    if (sensitivity_) {
        // The render worked out the mask with the map's own voltages.
        shownMap_ = mapWithThresholdContour(mapImage_, mapReadings_.thresholdHolds);
    }
    // An open flight is set beside the settings just drawn, its track over the map shown and
    // saved; the figure's map stays plain, the figure draws the track itself.
    flightView_->compareWith(scenario);
    flightView_->drawOnto(shownMap_, metresPerPixel);
    // Only a finished map reaches the screen.
    map_->view().drawImage(shownMap_);
    mapCurrent_ = true;
    shownMetresPerPixel_ = metresPerPixel;
    failures_.clearEvaluationFailure();
    if (!failures_.failed()) {
        failures_.forgetAnnouncements(); // a failure from now on is news again
    }
    showFailureState();
    map_->showExtent(metresPerPixel);
    showSamplingNote();
    refreshReadout();
}

bool MainWindow::settingsFailed() const {
    return failures_.failed();
}

std::int32_t MainWindow::readoutMetresPerPixel() const {
    // The readout then names the points of the map it lies over, as its axis labels do.
    return settingsFailed() ? shownMetresPerPixel_ : metresPerPixel();
}

void MainWindow::failEvaluation(const Error& error) {
    const SettingsFailure failure = explainSettingsFailure(error, scenario());
    failures_.setEvaluationFailure(failure, scenario());
    showFailureState();
    throw ExplainedError(error.what(), failure.cause);
}

void MainWindow::showFailureState() {
    const bool failed = settingsFailed();
    map_->view().setCurrent(!failed);
    markFields();
    if (failed) {
        map_->readout().showNoVoltage();
    }
}

void MainWindow::markFields() {
    controls_->markFields(failures_);
}

void MainWindow::showSamplingNote() {
    const FigureSettings settings = figureSettings();
    QString note;
    // The same rule as a figure's caption, for the map just drawn.
    if (mapSamplesInterference(settings)) {
        note = QStringLiteral("Interferenzmuster feiner als zwei Bildpunkte (ab %1 m): "
                              "Karte in %2-m-Schritten")
                   .arg(undersampledPeriodText(settings))
                   .arg(metresPerPixel());
    }
    // An open flight's summary stands on the note's line, so that the layout stays as it is.
    map_->readout().setSamplingNote(note, flightView_->summaryText());
}

void MainWindow::refreshReadout() {
    // The readout must describe the map on screen: a pointer resting on the map gets what a
    // mouse move at that pixel would give, otherwise the point it names gets its new value.
    if (const std::optional<QPoint> at = map_->view().pointerOver()) {
        const auto [a, b] = map_->pointAt(*at, readoutMetresPerPixel());
        showReadout(a, b);
    } else if (const auto point = map_->readout().point()) {
        showReadout(point->first, point->second);
    }
}

void MainWindow::showReadout(std::int32_t a, std::int32_t b) {
    if (settingsFailed()) {
        // Where the pointer is still counts; a voltage there would be of other settings.
        map_->readout().showPoint(a, b);
        showFailureState();
        QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
        return;
    }
    double voltage = 0;
    QString voltageText;
    try {
        voltage = voltageAt(a, b);
        voltageText = voltageReadoutText(voltage);
    } catch (const Error& error) {
        map_->readout().showPoint(a, b);
        failEvaluation(error);
    }
    // A track point within kFlightPointPixels of the point adds what was measured there.
    const double scale = readoutMetresPerPixel();
    map_->readout().showVoltage(a, b, voltage, voltageText, sensitivity_,
                                flightView_->levelsNear(a, b, kFlightPointPixels * scale));
    // Paint at once whatever is waiting to be repainted, as the readout follows the mouse.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void MainWindow::onPointerMoved(QPoint at) {
    const auto [a, b] = map_->pointAt(at, readoutMetresPerPixel());
    announcingFailures([&] { showReadout(a, b); });
}

QImage MainWindow::currentMap() {
    if (!mapCurrent_) {
        redrawTimer_->stop();
        redrawMap();
    }
    if (!mapCurrent_) {
        throw Error("Die Karte ist noch nicht gezeichnet");
    }
    QImage map = shownMap_.copy();
    map.setDotsPerMeterX(kMapDotsPerMetre);
    map.setDotsPerMeterY(kMapDotsPerMetre);
    return map;
}

QImage MainWindow::figureMap() {
    currentMap(); // draws it first where needed
    QImage map = mapImage_.copy();
    map.setDotsPerMeterX(kMapDotsPerMetre);
    map.setDotsPerMeterY(kMapDotsPerMetre);
    return map;
}

std::optional<FigureThreshold> MainWindow::figureThreshold() const {
    if (!sensitivity_) {
        return std::nullopt;
    }
    return FigureThreshold{sensitivity_->microvolts, sensitivityText(*sensitivity_),
                           mapReadings_.thresholdHolds};
}

void MainWindow::onFieldRead(FailureState::Field field, const QString& failureMessage,
                             const QString& failureText, const QString& misread) {
    failures_.setTextFailure(field, failureMessage, failureText);
    failures_.setMisread(field, misread);
    showFailureState(); // the field says at once why it cannot be read
}

FigureSettings MainWindow::figureSettings() const {
    FigureSettings settings = figureSettingsFor(controls_->setup(), scenario());
    settings.width = mapImage_.width();
    settings.height = mapImage_.height();
    if (const auto point = map_->readout().point()) {
        settings.profileHeights.push_back(point->second);
    }
    return settings;
}

QString MainWindow::settingsName() const {
    return settingsNameFor(controls_->setup());
}

WindowSetup MainWindow::setup() const {
    WindowSetup setup = controls_->setup();
    setup.sensitivity = sensitivity_;
    return setup;
}

void MainWindow::applySetup(const WindowSetup& setup) {
    controls_->applySetup(setup);
    setSensitivity(setup.sensitivity);
    setLinkSettings(setup.link);
}

void MainWindow::setSensitivity(const std::optional<Threshold>& sensitivity) {
    sensitivity_ = sensitivity;
    scheduleRedraw();
}

void MainWindow::onRedrawTimeout() {
    redrawTimer_->stop(); // one tick per start
    announcingFailures([this] { redrawMap(); });
    // A field's text that no number reads is told once typing has paused, as here.
    if (const auto notice = failures_.textFailureNotice()) {
        announce(notice->message, notice->cause);
    }
}

} // namespace tamvela
