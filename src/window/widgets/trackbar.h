#pragma once

#include <QSlider>
#include <QString>

#include <functional>

namespace tamvela {

// A track bar: a slider with a tick at every position whose changed() signal follows the rule
// the window relies on. The program setting a position reports only a change, after clamping
// to the range; every move by the user reports, also one that leaves the position where it was
// (the end of a drag, an arrow key at an end). A vertical bar has its minimum at
// the top. Keys work as on a classic track bar: Left, Up and Page Up go towards the minimum,
// Right, Down and Page Down towards the maximum, Home and End to the ends. A left click anywhere
// on the bar's rectangle before or after the thumb (tick marks included) moves it two positions
// towards the click, and, held, goes on paging until the thumb reaches the pointer. Given the
// value it stands for (setShownValue), it reports that value to assistive technology, and Up and
// Page Up raise that value, Down and Page Down lower it.
class TrackBar : public QSlider {
    Q_OBJECT
public:
    TrackBar(Qt::Orientation orientation, int minimum, int maximum, int position, QWidget* parent);

    int position() const { return value(); }

    // Clamps position to the range and, if that changes the position, emits changed().
    void setPosition(int position);

    // The value a position stands for, as the window shows it: ofPosition(position), written
    // with decimals decimals and then unit ("1.0 m", "100 %", "30°").
    struct ShownValue {
        std::function<double(int)> ofPosition;
        int decimals = 0;
        QString unit;
    };
    void setShownValue(ShownValue shown);
    bool hasShownValue() const { return static_cast<bool>(shown_.ofPosition); }
    double shownValue(int position) const;
    QString shownText(int position) const;
    // The position whose shown value is nearest value; a move by the user, as a key would make.
    void moveToShownValue(double value);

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

    // Whether a larger position shows a larger value (true when no value is given).
    bool valueRisesWithPosition() const;

    ShownValue shown_;
    bool userMoved_ = false;
    bool paging_ = false; // a click beside the thumb is held
    QPoint pagingTo_;
};

} // namespace tamvela
