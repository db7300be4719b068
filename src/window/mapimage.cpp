#include "window/mapimage.h"

#include "window/error_dialog.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace tamvela {

MapImage::MapImage(const QRect& geometry, QWidget* parent) : QWidget(parent) {
    setGeometry(geometry);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void MapImage::drawImage(const QImage& source) {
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

void MapImage::setOnMouseMove(std::function<void(ShiftState, int, int)> onMouseMove) {
    onMouseMove_ = std::move(onMouseMove);
}

std::optional<QPoint> MapImage::pointerOver() const {
    if (!underMouse()) {
        return std::nullopt;
    }
    // Kept as a screen position, so that it still names the right pixel if the image has
    // scrolled under the resting pointer.
    const QPoint at = mapFromGlobal(lastPointerGlobal_);
    if (!rect().contains(at)) {
        return std::nullopt;
    }
    return at;
}

void MapImage::enterEvent(QEnterEvent* event) {
    lastPointerGlobal_ = event->globalPosition().toPoint();
    QWidget::enterEvent(event);
}

void MapImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void MapImage::mousePressEvent(QMouseEvent* event) {
    // Accepting the press keeps the moves coming here until the button is released (Qt's
    // implicit grab), wherever the cursor goes.
    event->accept();
    if (event->button() == Qt::LeftButton) {
        leftPressedHere_ = true;
    }
}

void MapImage::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        leftPressedHere_ = false;
    }
}

void MapImage::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPoint at = event->position().toPoint();
    lastPointerGlobal_ = event->globalPosition().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        leftPressedHere_ = false; // released while another window had the mouse
    }
    // Qt grabs the mouse for any button; only the left one binds it to the image, so moves
    // outside it during another button's grab are not the image's.
    if (!onMouseMove_ || (!leftPressedHere_ && !rect().contains(at))) {
        return;
    }
    const ShiftState shift{event->modifiers(), event->buttons()};
    runGuarded([&] { onMouseMove_(shift, at.x(), at.y()); });
}

} // namespace tamvela
