#include "window/mapview.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tamvela {

namespace {

// Half the length of the cross-hair's arms, and the gap left around its pixel.
constexpr int kCrossArm = 8;
constexpr int kCrossGap = 2;
constexpr int kShiftStep = 10;

} // namespace

MapView::MapView(const QRect& geometry, QWidget* parent) : QWidget(parent) {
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
    update();
}

QPoint MapView::pixelAt(const QPointF& position) {
    // Floor, not rounding: on a desktop scaled by 2 the position 10.5 lies in pixel 10's block.
    return {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))};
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
        painter.drawImage(0, 0, picture_); // scaled by the desktop's factor, point-sampled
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
