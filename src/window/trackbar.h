#pragma once

#include <QSlider>

namespace tamvela {

// A track bar: a slider with a tick at every position whose changed() signal follows the rule
// the window relies on. The program setting a position reports only a change, after clamping
// to the range; every move by the user reports, also one that leaves the position where it was
// (the end of a drag, an arrow key at an end). A vertical bar has its minimum at
// the top. Keys work as on a classic track bar: Left, Up and Page Up go towards the minimum,
// Right, Down and Page Down towards the maximum, Home and End to the ends. A left click anywhere
// on the bar's rectangle before or after the thumb (tick marks included) moves it two positions
// towards the click, and, held, goes on paging until the thumb reaches the pointer.
class TrackBar : public QSlider {
    Q_OBJECT
public:
    TrackBar(Qt::Orientation orientation, int minimum, int maximum, int position, QWidget* parent);

    int position() const { return value(); }

    // Clamps position to the range and, if that changes the position, emits changed().
    void setPosition(int position);

signals:
    // The position, already in place, changed or was set by the user.
    void changed(int position);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect thumbRect() const;
    // Where along the bar's axis a point lies: y on a vertical bar, x on a horizontal one.
    int along(const QPoint& point) const;
    // The page action towards pagingTo_ while the thumb has not reached it, else none.
    SliderAction pageActionTowardsPointer() const;

    bool userMoved_ = false;
    bool paging_ = false; // a click beside the thumb is held
    QPoint pagingTo_;
};

} // namespace tamvela
