#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace tamvela {

// Keys and mouse buttons held during a mouse event.
struct ShiftState {
    Qt::KeyboardModifiers keys;
    Qt::MouseButtons buttons;
};

// An image control: shows its picture at its top left corner, unscaled, over the window's
// background (nothing until it has a picture). The cursor over it is the cross-hair. Every
// mouse move over it is reported, with or without a button held, and while the left button
// pressed over it is held also the moves outside it, with coordinates measured from its top
// left corner and not clamped.
class MapImage : public QWidget {
    Q_OBJECT
public:
    MapImage(const QRect& geometry, QWidget* parent);

    bool hasPicture() const { return !picture_.isNull(); }
    const QImage& picture() const { return picture_; }

    // Draws source onto the picture with its top left corner at (0, 0). An image without a
    // picture first gets one of its own size. The control repaints afterwards.
    void drawImage(const QImage& source);

    // Where the pointer rests over the image, in image pixels; nothing while it is elsewhere.
    std::optional<QPoint> pointerOver() const;

    // The callback (OnMouseMove) runs through the error guard.
    void setOnMouseMove(std::function<void(ShiftState, int, int)> onMouseMove);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    bool leftPressedHere_ = false;
    QPoint lastPointerGlobal_; // screen position of the last move or entry seen
    std::function<void(ShiftState, int, int)> onMouseMove_;
};

} // namespace tamvela
