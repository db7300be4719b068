#include "window/tform1.h"

#include "display/antenna_line.h"
#include "display/label_texts.h"
#include "display/map_geometry.h"
#include "display/map_render.h"
#include "model/error.h"
#include "model/point_voltage.h"
#include "model/text_to_number.h"
#include "window/app_icon.h"
#include "window/error_dialog.h"
#include "window/label.h"
#include "window/radiogroup.h"
#include "window/tamvelastyle.h"
#include "window/trackbar.h"
#include "window/window_globals.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <limits>
#include <optional>
#include <utility>

namespace tamvela {

namespace {

constexpr QPoint kLayoutTopLeft{246, 135};
constexpr int kRedrawDelayMs = 200;
constexpr int kHintVisibleMs = 10000;
constexpr int kHintDelayMs = 100;
// 8 points at 96 dots per inch; given in pixels so that no screen resolution changes it.
constexpr int kFontPixelSize = 11;

QFont windowFont() {
    // The layout's texts were measured in MS Sans Serif; where it is missing, a face of the
    // same widths (Arial's) keeps "Kugelstrahler" and "433 MHz" inside their controls, and
    // the desktop's sans-serif is the last resort.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kFontPixelSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

QGroupBox* makeGroupBox(const QString& caption, const QRect& geometry, QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    box->setGeometry(geometry);
    return box;
}

QLineEdit* makeEdit(const QString& text, const QRect& geometry, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(geometry);
    edit->setMaxLength(std::numeric_limits<int>::max()); // any text of any length
    edit->setText(text);
    edit->setCursorPosition(0);
    return edit;
}

QCheckBox* makeCheckBox(const QString& caption, bool checked, const QRect& geometry,
                        QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setGeometry(geometry);
    box->setTristate(false);
    box->setChecked(checked);
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
}

TrackBar* makeTrackBar(Qt::Orientation orientation, int minimum, int maximum, int position,
                       const QRect& geometry, QWidget* parent) {
    auto* bar = new TrackBar(orientation, minimum, maximum, position, parent);
    bar->setGeometry(geometry);
    return bar;
}

void makeRed(Label* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label->setPalette(palette);
}

void makeBold(Label* label) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

} // namespace

QPoint centredTopLeft(QSize screen, QSize window) {
    // C++ division truncates toward zero, as the rule wants.
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2};
}

QSize clientSizeForFrame(const QMargins& frame) {
    const QSize client(kWindowOuterSize.width() - frame.left() - frame.right(),
                       kWindowOuterSize.height() - frame.top() - frame.bottom());
    return client.expandedTo(QSize(1, 1));
}

void restartTimer(QTimer& timer) {
    timer.stop();
    timer.start();
    // A refused timer gets id 0, which QTimer still counts as active; it would never tick.
    if (timer.timerId() <= 0) {
        timer.stop();
        throw Error(kNoTimerMessage);
    }
}

TForm1::TForm1(Start start) : QWidget(nullptr) {
    installTamvelaStyle();
    buildLayout();
    buildTabOrder();
    // Only now, with every control in its layout state, do events reach the handlers.
    bindHandlers();
    if (start == Start::WithFormCreate) {
        runGuarded([this] { FormCreate(this); });
    }
}

TForm1::~TForm1() {
    runGuarded([this] { FormDestroy(this); });
}

void TForm1::buildLayout() {
    setWindowTitle(QString::fromUtf8(kWindowCaption));
    setWindowIcon(tamvelaIcon());
    setFont(windowFont());
    setBackgroundRole(QPalette::Window); // the desktop's button face
    setAutoFillBackground(true);
    move(kLayoutTopLeft);
    // Without a frame (no window manager) the client area is the whole outer size; a frame,
    // once known, takes its share (adjustClientSizeToFrame).
    resize(kWindowOuterSize);

    // The controls stand in a fixed area that scrolls when the window is made smaller; a
    // larger window only shows more background.
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidgetResizable(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scrollArea_);
    clientArea_ = new QWidget;
    clientArea_->setMinimumSize(kControlsExtent);
    clientArea_->setBackgroundRole(QPalette::Window);
    clientArea_->setAutoFillBackground(true);
    scrollArea_->setWidget(clientArea_);
    QWidget* const client = clientArea_;

    // Created in the order of the form layout; later siblings lie above earlier ones.
    Image1 = new MapImage(QRect(48, 32, 500, 300), client);
    xLabel = new Label(QStringLiteral("xLabel"), 8, 152, client);
    Label2 = new Label(QStringLiteral("P[W]"), 664, 32, client);
    Label3 = new Label(QStringLiteral("Gain"), 664, 64, client);
    mhLabel = new Label(QStringLiteral("-"), 0, 32, client);
    makeRed(mhLabel);
    mdLabel = new Label(QStringLiteral("-"), 512, 333, client);
    makeRed(mdLabel);
    xTrackBar = makeTrackBar(Qt::Vertical, 0, 25, 9, QRect(16, 168, 25, 161), client);
    Edit_P = makeEdit(QStringLiteral("0.1"), QRect(624, 32, 33, 21), client);
    Edit_Gt = makeEdit(QStringLiteral("0.3"), QRect(624, 64, 33, 21), client);

    GroupBox1 = makeGroupBox(QStringLiteral("Kursor"), QRect(616, 264, 73, 73), client);
    dLabel = new Label(QStringLiteral("R:"), 6, 20, GroupBox1);
    hLabel = new Label(QStringLiteral("h:"), 6, 36, GroupBox1);
    Label1 = new Label(QStringLiteral("U:"), 6, 52, GroupBox1);
    makeBold(Label1);

    RadioGroup1 = new RadioGroup(QStringLiteral("Band"),
                                 {QStringLiteral("27 MHz"), QStringLiteral("35 MHz"),
                                  QStringLiteral("40 MHz"), QStringLiteral("433 MHz")},
                                 1, QRect(616, 96, 73, 89), client);
    RadioGroup2 =
        new RadioGroup(QStringLiteral("Massstab"),
                       {QStringLiteral("1 km"), QStringLiteral("10 km"), QStringLiteral("25 km")},
                       0, QRect(616, 192, 73, 65), client);

    GroupBox2 = makeGroupBox(QStringLiteral("Erde"), QRect(560, 24, 49, 313), client);
    refLabel = new Label(QStringLiteral("refLabel"), 11, 292, GroupBox2);
    TrackBar1 = makeTrackBar(Qt::Vertical, 0, 50, 0, QRect(8, 32, 25, 257), GroupBox2);
    BodenCheckBox = makeCheckBox(QStringLiteral("an"), true, QRect(8, 16, 33, 17), GroupBox2);

    GroupBox3 = makeGroupBox(QStringLiteral("TX-Antenne"), QRect(48, 344, 313, 49), client);
    wLabel = new Label(QStringLiteral("0°"), 192, 20, GroupBox3);
    WTrackBar = makeTrackBar(Qt::Horizontal, -10, 10, 3, QRect(8, 16, 185, 25), GroupBox3);
    kugelCheckBox =
        makeCheckBox(QStringLiteral("Kugelstrahler"), false, QRect(224, 20, 81, 17), GroupBox3);

    neCheckBox = makeCheckBox(QStringLiteral("nur Echo"), false, QRect(568, 0, 73, 25), client);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kRedrawDelayMs);
    // A coarse timer may fire up to 5 % early; the redraw must wait the full interval.
    Timer1->setTimerType(Qt::PreciseTimer);

    // Each control answers to its layout name, as the form's controls do.
    const std::pair<QObject*, const char*> names[] = {
        {Image1, "Image1"},           {xTrackBar, "xTrackBar"},
        {xLabel, "xLabel"},           {Edit_P, "Edit_P"},
        {Edit_Gt, "Edit_Gt"},         {Label2, "Label2"},
        {Label3, "Label3"},           {Timer1, "Timer1"},
        {GroupBox1, "GroupBox1"},     {dLabel, "dLabel"},
        {hLabel, "hLabel"},           {Label1, "Label1"},
        {RadioGroup1, "RadioGroup1"}, {RadioGroup2, "RadioGroup2"},
        {mhLabel, "mhLabel"},         {mdLabel, "mdLabel"},
        {GroupBox2, "GroupBox2"},     {TrackBar1, "TrackBar1"},
        {refLabel, "refLabel"},       {BodenCheckBox, "BodenCheckBox"},
        {GroupBox3, "GroupBox3"},     {WTrackBar, "WTrackBar"},
        {wLabel, "wLabel"},           {kugelCheckBox, "kugelCheckBox"},
        {neCheckBox, "neCheckBox"},
    };
    for (const auto& [control, name] : names) {
        control->setObjectName(QLatin1String(name));
    }
    setObjectName(QStringLiteral("Form1"));

    xTrackBar->setToolTip(QStringLiteral("Antennenhöhe des Senders [m]"));
    Edit_P->setToolTip(QStringLiteral("Senderleistung in Watt"));
    Edit_Gt->setToolTip(QStringLiteral("Antennengewinn des Senders"));
    GroupBox1->setToolTip(QStringLiteral("Signalstärke am Mauskursor"));
    dLabel->setToolTip(QStringLiteral("horizontale Entfernung zum Sender"));
    hLabel->setToolTip(QStringLiteral("Höhe des Modells"));
    Label1->setToolTip(QStringLiteral("Empfängereingangsspannung"));
    // The radio buttons have no hint of their own and show their group's.
    RadioGroup1->setToolTip(QStringLiteral("verwendetes Frequenzband"));
    RadioGroup2->setToolTip(QStringLiteral("Bereich der grafischen  Darstellung"));
    TrackBar1->setToolTip(QStringLiteral("Reflektivität des Erdbodens [%]"));
    BodenCheckBox->setToolTip(QStringLiteral("Erdreflektion an"));
    WTrackBar->setToolTip(QStringLiteral("Winkel der Senderantenne"));
    kugelCheckBox->setToolTip(QStringLiteral("Anschalten der Antennenrichtwirkung"));

    xTrackBar->setFocus(Qt::OtherFocusReason); // the first control in tab order
}

void TForm1::buildTabOrder() {
    // Every button of a radio group is in the chain; only the selected one takes Tab
    // (RadioGroup keeps the focus policies right), and hidden controls are skipped.
    QList<QWidget*> chain{xTrackBar, Edit_P, Edit_Gt};
    for (RadioGroup* group : {RadioGroup1, RadioGroup2}) {
        for (int i = 0; i < group->count(); ++i) {
            chain.append(group->button(i));
        }
    }
    chain.append({TrackBar1, BodenCheckBox, WTrackBar, kugelCheckBox, neCheckBox});
    for (qsizetype i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    }
}

void TForm1::bindHandlers() {
    xTrackBar->setOnChange([this] { xTrackBarChange(xTrackBar); });
    TrackBar1->setOnChange([this] { TrackBar1Change(TrackBar1); });
    WTrackBar->setOnChange([this] { WTrackBarChange(WTrackBar); });
    RadioGroup1->setOnClick([this] { RadioGroup1Click(RadioGroup1); });
    RadioGroup2->setOnClick([this] { RadioGroup2Click(RadioGroup2); });
    Image1->setOnMouseMove(
        [this](ShiftState shift, int x, int y) { Image1MouseMove(Image1, shift, x, y); });
    connect(Edit_P, &QLineEdit::textChanged, this,
            [this] { runGuarded([this] { P_Change(Edit_P); }); });
    connect(Edit_Gt, &QLineEdit::textChanged, this,
            [this] { runGuarded([this] { Gt_Change(Edit_Gt); }); });
    connect(BodenCheckBox, &QCheckBox::toggled, this,
            [this] { runGuarded([this] { BodenCheckBoxClick(BodenCheckBox); }); });
    connect(kugelCheckBox, &QCheckBox::toggled, this,
            [this] { runGuarded([this] { kugelCheckBoxClick(kugelCheckBox); }); });
    connect(neCheckBox, &QCheckBox::toggled, this,
            [this] { runGuarded([this] { neCheckBoxClick(neCheckBox); }); });
    connect(Timer1, &QTimer::timeout, this,
            [this] { runGuarded([this] { Timer1Timer(Timer1); }); });
}

bool TForm1::event(QEvent* event) {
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

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing ends the program; a redraw still pending must not run on the way out.
    Timer1->stop();
    QWidget::closeEvent(event);
}

void TForm1::adjustClientSizeToFrame() {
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
    resize(clientSizeForFrame(frame));
}

Scenario TForm1::currentScenario() const {
    Scenario scenario;
    scenario.lambda = lambda;
    scenario.P = P;
    scenario.Gt = Gt;
    scenario.Z0 = Z0;
    scenario.txHeight = txHeightFromSlider(xTrackBar->maximum(), xTrackBar->position());
    scenario.tiltDeg = tiltDegFromSlider(WTrackBar->position());
    scenario.reflectivityPct = reflectivityPctFromSlider(TrackBar1->position());
    scenario.groundOn = BodenCheckBox->isChecked();
    scenario.echoOnly = neCheckBox->isChecked();
    scenario.isotropic = kugelCheckBox->isChecked();
    return scenario;
}

void TForm1::refreshAntennaLabels(const Scenario& scenario) {
    xLabel->setCaption(heightSliderText(scenario.txHeight));
    wLabel->setCaption(tiltText(scenario.tiltDeg));
}

double TForm1::punktpower(std::int32_t a, std::int32_t b) {
    if (a == 0) {
        return 0.0; // the transmitter's own column: nothing to compute, no label touched
    }
    const Scenario scenario = currentScenario();
    refreshAntennaLabels(scenario);
    return pointVoltage(scenario, a, b);
}

void TForm1::calculate() {
    restartTimer(*Timer1);
}

void TForm1::calculate1() {
    if (!ready || !mapBitmap) {
        return;
    }
    // Nothing can change a control while the render runs, so one Scenario serves every
    // pixel. punktpower would refresh the antenna labels at every evaluation with a != 0;
    // only the first such refresh can change them, so it is done once, at that moment.
    const Scenario scenario = currentScenario();
    bool labelsRefreshed = false;
    renderMap(*mapBitmap, massstab, [&](std::int32_t a, std::int32_t b) {
        if (a == 0) {
            return 0.0;
        }
        if (!labelsRefreshed) {
            refreshAntennaLabels(scenario);
            labelsRefreshed = true;
        }
        return pointVoltage(scenario, a, b);
    });
    if (!scenario.isotropic) {
        drawAntennaLine(*mapBitmap, antennaLine(scenario.txHeight, scenario.tiltDeg, massstab,
                                                mapBitmap->height()));
    }
    // Only a finished map reaches the screen.
    Image1->drawImage(*mapBitmap);
    mdLabel->setCaption(distanceAxisText(Image1->width(), massstab));
    mhLabel->setCaption(heightAxisText(Image1->height(), massstab));
    refreshReadoutUnderPointer();
}

void TForm1::refreshReadoutUnderPointer() {
    // The readout must describe the map on screen: a pointer resting on the image gets what a
    // mouse move at that pixel would give.
    if (const std::optional<QPoint> at = Image1->pointerOver()) {
        const ShiftState shift{QGuiApplication::keyboardModifiers(),
                               QGuiApplication::mouseButtons()};
        Image1MouseMove(Image1, shift, at->x(), at->y());
    }
}

void TForm1::FormCreate(QObject*) {
    // Hint timing: how long a hint stays, then how long the mouse must rest first.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (!control->toolTip().isEmpty()) {
            control->setToolTipDuration(kHintVisibleMs);
        }
    }
    installTamvelaStyle()->setToolTipWakeUpDelay(kHintDelayMs);

    // Resolution step: Qt lays nothing out by the screen's resolution here. High-dpi scaling
    // is off (neutraliseHighDpiScaling) and every font is given in pixels, so the layout has
    // its designed pixel geometry on every screen and there is nothing to scale back.

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(centredTopLeft(screen->size(), kWindowOuterSize));
    }

    const Scenario start;
    lambda = start.lambda;
    ready = false;
    mapBitmap = std::make_unique<QImage>(Image1->width(), Image1->height(), QImage::Format_RGB32);
    mapBitmap->fill(Qt::white);

    TrackBar1->setPosition(0); // already there, so this reports nothing: the handler runs once
    TrackBar1Change(TrackBar1);
    xTrackBar->setPosition(0);
    xTrackBar->setPosition(20);

    Z0 = start.Z0;
    P = start.P;
    Gt = start.Gt;
    ready = true;
    calculate();
}

void TForm1::FormDestroy(QObject*) {
    mapBitmap.reset();
}

void TForm1::Image1MouseMove(QObject*, ShiftState, int X, int Y) {
    const std::int32_t a = distanceAtColumn(X, massstab);
    const std::int32_t b = heightAtRow(Y, Image1->height(), massstab);
    const double U = punktpower(a, b);
    Label1->setCaption(voltageReadoutText(U));
    dLabel->setCaption(distanceReadoutText(a));
    hLabel->setCaption(heightReadoutText(b));
    // Paint at once whatever is waiting to be repainted, as the readout follows the mouse.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void TForm1::xTrackBarChange(QObject*) {
    xLabel->setCaption(
        heightSliderText(txHeightFromSlider(xTrackBar->maximum(), xTrackBar->position())));
    calculate();
}

void TForm1::P_Change(QObject*) {
    P = textToNumber(Edit_P->text().toStdString());
    calculate();
}

void TForm1::Gt_Change(QObject*) {
    Gt = textToNumber(Edit_Gt->text().toStdString());
    calculate();
}

void TForm1::RadioGroup1Click(QObject*) {
    if (const auto wavelength = bandWavelength(RadioGroup1->itemIndex())) {
        lambda = *wavelength;
    }
    calculate();
}

void TForm1::RadioGroup2Click(QObject*) {
    if (const auto scale = scaleMassstab(RadioGroup2->itemIndex(), Image1->width())) {
        massstab = *scale;
    }
    calculate();
}

void TForm1::TrackBar1Change(QObject*) {
    refLabel->setCaption(reflectivityText(reflectivityPctFromSlider(TrackBar1->position())));
    calculate();
}

void TForm1::BodenCheckBoxClick(QObject*) {
    const bool checked = BodenCheckBox->isChecked();
    TrackBar1->setVisible(checked);
    refLabel->setVisible(checked);
    calculate();
}

void TForm1::WTrackBarChange(QObject*) {
    calculate(); // wLabel follows with the next evaluation
}

void TForm1::kugelCheckBoxClick(QObject*) {
    const bool checked = kugelCheckBox->isChecked();
    WTrackBar->setVisible(!checked);
    wLabel->setVisible(!checked);
    calculate();
}

void TForm1::neCheckBoxClick(QObject*) {
    calculate();
}

void TForm1::Timer1Timer(QObject*) {
    Timer1->stop(); // one tick per start
    calculate1();
}

} // namespace tamvela
