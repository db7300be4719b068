#include "window/mapview.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tamvela {

MapView::MapView(const QRect& geometry, QWidget* parent) : QWidget(parent) {
    setGeometry(geometry);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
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

std::optional<QPoint> MapView::pointerOver() const {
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

void MapView::enterEvent(QEnterEvent* event) {
    lastPointerGlobal_ = event->globalPosition().toPoint();
    QWidget::enterEvent(event);
}

void MapView::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void MapView::mousePressEvent(QMouseEvent* event) {
    // Accepting the press keeps the moves coming here until the button is released (Qt's
    // implicit grab), wherever the cursor goes.
    event->accept();
    if (event->button() == Qt::LeftButton) {
        leftPressedHere_ = true;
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
    const QPoint at = event->position().toPoint();
    lastPointerGlobal_ = event->globalPosition().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        leftPressedHere_ = false; // released while another window had the mouse
    }
    // Qt grabs the mouse for any button; only the left one binds it to the image, so moves
    // outside it during another button's grab are not the image's.
    if (!leftPressedHere_ && !rect().contains(at)) {
        return;
    }
    emit pointerMoved(at);
}

} // namespace tamvela
