#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace tamvela {

// The map's view: shows its picture at its top left corner, unscaled, over the window's
// background (nothing until it has a picture). The cursor over it is the cross-hair. Every
// mouse move over it is reported (pointerMoved), with or without a button held, and while the left
// button pressed over it is held also the moves outside it, with coordinates measured from its top
// left corner and not clamped. Pixels are the layout's device-independent ones: on a scaled
// desktop each picture pixel covers a block of the screen's pixels, and a pointer anywhere in
// the block is over that pixel.
//
// The map takes the keyboard focus by click and by Tab; then the arrow keys move a cross-hair
// over it a pixel at a time (with Shift ten), reported as a pointer move to its pixel, so that
// the readout is the one the mouse would give there. The cross-hair starts where the pointer
// last was over the map (its centre before that) and shows while the map has focus from Tab or
// an arrow key, until the mouse moves over the map again.
class MapView : public QWidget {
    Q_OBJECT
public:
    MapView(const QRect& geometry, QWidget* parent);

    bool hasPicture() const { return !picture_.isNull(); }
    const QImage& picture() const { return picture_; }

    // Draws source onto the picture with its top left corner at (0, 0). An image without a
    // picture first gets one of its own size. The control repaints afterwards.
    void drawImage(const QImage& source);

    // A picture that is not current (of settings that have changed and cannot be drawn) is
    // shown greyed: without colour and lightened, so it cannot be taken for the settings' map.
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }
    // The picture as the screen shows it.
    QImage shownPicture() const;

    // The pixel whose readout the window shows: where the pointer rests over the image, else
    // the keyboard's cross-hair while it shows; nothing otherwise.
    std::optional<QPoint> pointerOver() const;
    // The keyboard's cross-hair, while it shows.
    std::optional<QPoint> crossHair() const;

    // The map point the screen shows at a device pixel (from the map's top left corner) when
    // each point spans ratio device pixels each way: floor(d / k) at a whole ratio k, and the
    // point sampled there at a fractional one.
    static QPoint pointAtDevicePixel(QPoint device, qreal ratio);

    // A move of the pointer that Qt gave the map's parent: on a scaled screen the last device
    // column and row of the map round to just outside it, and are the map's all the same.
    void pointerMovedBeside(const QPointF& globalPosition);

signals:
    // The pointer moved to at, in image pixels from the top left corner.
    void pointerMoved(QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The picture pixel under the pointer, at position in the widget's (possibly fractional)
    // coordinates: on a scaled screen the one drawn at the pointer's device pixel.
    QPoint pixelAt(const QPointF& position) const;
    void showCrossHairAt(QPoint at);

    QImage picture_;
    mutable QImage greyed_; // the picture as shown while it is not current
    bool current_ = true;
    bool leftPressedHere_ = false;
    QPointF lastPointerGlobal_; // screen position of the last move or entry seen
    QPoint keyboardAt_;
    bool crossHairShown_ = false;
};

} // namespace tamvela
