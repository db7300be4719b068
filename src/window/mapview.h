#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace tamvela {

// The map's view: shows its picture at its top left corner, unscaled, over the window's
// background (nothing until it has a picture). The cursor over it is the cross-hair. Every
// mouse move over it is reported (pointerMoved), with or without a button held, and while the left
// button pressed over it is held also the moves outside it, with coordinates measured from its top
// left corner and not clamped.
class MapView : public QWidget {
    Q_OBJECT
public:
    MapView(const QRect& geometry, QWidget* parent);

    bool hasPicture() const { return !picture_.isNull(); }
    const QImage& picture() const { return picture_; }

    // Draws source onto the picture with its top left corner at (0, 0). An image without a
    // picture first gets one of its own size. The control repaints afterwards.
    void drawImage(const QImage& source);

    // Where the pointer rests over the image, in image pixels; nothing while it is elsewhere.
    std::optional<QPoint> pointerOver() const;

signals:
    // The pointer moved to at, in image pixels from the top left corner.
    void pointerMoved(QPoint at);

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
};

} // namespace tamvela
