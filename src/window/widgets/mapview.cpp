#include "window/widgets/mapview.h"

#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include <xcb/xcb.h>

namespace tamvela {

namespace {

// Half the length of the cross-hair's arms, and the gap left around its pixel.
constexpr int kCrossArm = 8;
constexpr int kCrossGap = 2;
constexpr int kShiftStep = 10;
// Below the precision of a device position divided by a scale, above a double's error in it.
constexpr double kSamplingTieTolerance = 1e-9;
// How far a map that is not current is lightened towards white.
constexpr qreal kGreyedWhiteness = 0.5;

// Where the pointer is, in the device pixels of window's native window, on X; nothing
// elsewhere. On a scaled X desktop Qt hands widgets the pointer rounded to whole
// device-independent pixels, which at 1.75, 2 or 3 device pixels each names the neighbouring
// point for half of each block; the X server still knows the device pixel.
std::optional<QPoint> pointerInWindowDevicePixels(const QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr || window.windowHandle() == nullptr) {
        return std::nullopt;
    }
    xcb_connection_t* const connection = x11->connection();
    const auto native = static_cast<xcb_window_t>(window.windowHandle()->winId());
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, native), nullptr),
        &std::free);
    if (!reply || reply->same_screen == 0) {
        return std::nullopt;
    }
    return QPoint(reply->win_x, reply->win_y);
}

// A screen reader takes the map for a picture: a graphic, named and described by the window
// (its name "Karte", the readout as its description), not a filler between controls.
class MapViewAccessible : public QAccessibleWidget {
public:
    explicit MapViewAccessible(MapView* map) : QAccessibleWidget(map, QAccessible::Graphic) {}
};

QAccessibleInterface* mapViewAccessible(const QString&, QObject* object) {
    if (auto* map = qobject_cast<MapView*>(object)) {
        return new MapViewAccessible(map);
    }
    return nullptr;
}

void installMapViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(mapViewAccessible);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace

MapView::MapView(const QRect& geometry, QWidget* parent) : QWidget(parent) {
    installMapViewAccessibility(); // before Qt makes an interface of its own for it
    setGeometry(geometry);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    keyboardAt_ = QPoint(geometry.width() / 2, geometry.height() / 2);
}

void MapView::drawImage(const QImage& source) {
    if (picture_.isNull()) {
        picture_ = QImage(size(), QImage::Format_RGB32);
        picture_.fill(palette().color(QPalette::Window));
    }
    QPainter painter(&picture_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, source);
    painter.end();
    greyed_ = QImage();
    update();
}

void MapView::setCurrent(bool current) {
    if (current_ == current) {
        return;
    }
    current_ = current;
    greyed_ = QImage();
    update();
}

QImage MapView::shownPicture() const {
    if (current_ || picture_.isNull()) {
        return picture_;
    }
    if (greyed_.isNull()) {
        // Grey by luminance, then halfway to white: still readable, plainly not current.
        QImage grey = picture_.convertToFormat(QImage::Format_Grayscale8)
                          .convertToFormat(QImage::Format_RGB32);
        QPainter painter(&grey);
        painter.setOpacity(kGreyedWhiteness);
        painter.fillRect(grey.rect(), Qt::white);
        painter.end();
        greyed_ = grey;
    }
    return greyed_;
}

QPoint MapView::pointAtDevicePixel(QPoint device, qreal ratio) {
    // The point whose span holds the device pixel's centre, as the painter's point sampling
    // draws it: a centre exactly on the border of two points shows the earlier one. At a whole
    // ratio k each point is a k x k block.
    const auto point = [ratio](int d) {
        return static_cast<int>(std::ceil((d + 0.5) / ratio - kSamplingTieTolerance)) - 1;
    };
    return {point(device.x()), point(device.y())};
}

QPoint MapView::pixelAt(const QPointF& position) const {
    const qreal ratio = devicePixelRatioF();
    if (ratio == 1.0) {
        // Floor, not rounding: a position between pixels lies in the left or upper one.
        return {static_cast<int>(std::floor(position.x())),
                static_cast<int>(std::floor(position.y()))};
    }
    QPoint device(static_cast<int>(std::floor(position.x() * ratio)),
                  static_cast<int>(std::floor(position.y() * ratio)));
    if (const std::optional<QPoint> inWindow = pointerInWindowDevicePixels(*window())) {
        const QPointF origin = QPointF(mapTo(window(), QPoint(0, 0))) * ratio;
        device = *inWindow - QPoint(qRound(origin.x()), qRound(origin.y()));
    }
    return pointAtDevicePixel(device, ratio);
}

std::optional<QPoint> MapView::pointerOver() const {
    if (underMouse()) {
        // Kept as a screen position, so that it still names the right pixel if the image has
        // scrolled under the resting pointer.
        const QPoint at = pixelAt(mapFromGlobal(lastPointerGlobal_));
        if (rect().contains(at)) {
            return at;
        }
    }
    return crossHair();
}

std::optional<QPoint> MapView::crossHair() const {
    if (crossHairShown_ && hasFocus()) {
        return keyboardAt_;
    }
    return std::nullopt;
}

void MapView::enterEvent(QEnterEvent* event) {
    lastPointerGlobal_ = event->globalPosition();
    QWidget::enterEvent(event);
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_.isNull()) {
        // Scaled by the desktop's factor, point-sampled.
        painter.drawImage(0, 0, current_ ? picture_ : shownPicture());
    }
    if (const std::optional<QPoint> at = crossHair()) {
        // Inverted, so that it shows on every colour of the map; the pixel itself stays free.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const QColor invert(Qt::white);
        const int x = at->x();
        const int y = at->y();
        painter.fillRect(QRect(x - kCrossArm, y, kCrossArm - kCrossGap + 1, 1), invert);
        painter.fillRect(QRect(x + kCrossGap, y, kCrossArm - kCrossGap + 1, 1), invert);
        painter.fillRect(QRect(x, y - kCrossArm, 1, kCrossArm - kCrossGap + 1), invert);
        painter.fillRect(QRect(x, y + kCrossGap, 1, kCrossArm - kCrossGap + 1), invert);
    }
}

void MapView::mousePressEvent(QMouseEvent* event) {
    // Accepting the press keeps the moves coming here until the button is released (Qt's
    // implicit grab), wherever the cursor goes.
    event->accept();
    if (event->button() == Qt::LeftButton) {
        leftPressedHere_ = true;
    }
    if (const QPoint at = pixelAt(event->position()); rect().contains(at)) {
        keyboardAt_ = at; // the arrow keys go on from the click
    }
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        leftPressedHere_ = false;
    }
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPoint at = pixelAt(event->position());
    lastPointerGlobal_ = event->globalPosition();
    if (!(event->buttons() & Qt::LeftButton)) {
        leftPressedHere_ = false; // released while another window had the mouse
    }
    if (rect().contains(at)) {
        // The mouse takes over from the keyboard, which goes on from here.
        keyboardAt_ = at;
        if (std::exchange(crossHairShown_, false)) {
            update();
        }
    }
    // Qt grabs the mouse for any button; only the left one binds it to the image, so moves
    // outside it during another button's grab are not the image's.
    if (!leftPressedHere_ && !rect().contains(at)) {
        return;
    }
    emit pointerMoved(at);
}

void MapView::pointerMovedBeside(const QPointF& globalPosition) {
    if (devicePixelRatioF() == 1.0) {
        return; // positions are whole pixels: one outside the map is outside it
    }
    const QPoint at = pixelAt(mapFromGlobal(globalPosition));
    if (!rect().contains(at)) {
        return;
    }
    lastPointerGlobal_ = globalPosition;
    keyboardAt_ = at;
    if (std::exchange(crossHairShown_, false)) {
        update();
    }
    emit pointerMoved(at);
}

void MapView::keyPressEvent(QKeyEvent* event) {
    const int step = (event->modifiers() & Qt::ShiftModifier) ? kShiftStep : 1;
    QPoint to = keyboardAt_;
    switch (event->key()) {
    case Qt::Key_Left:
        to.rx() -= step;
        break;
    case Qt::Key_Right:
        to.rx() += step;
        break;
    case Qt::Key_Up:
        to.ry() -= step;
        break;
    case Qt::Key_Down:
        to.ry() += step;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    showCrossHairAt(
        QPoint(std::clamp(to.x(), 0, width() - 1), std::clamp(to.y(), 0, height() - 1)));
}

void MapView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        showCrossHairAt(keyboardAt_);
    }
}

void MapView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (std::exchange(crossHairShown_, false)) {
        update();
    }
}

void MapView::showCrossHairAt(QPoint at) {
    keyboardAt_ = at;
    crossHairShown_ = true;
    update();
    emit pointerMoved(at);
}

} // namespace tamvela
