#include "window/widgets/trackbar.h"

#include "window/widgets/trackbar_accessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tamvela {

TrackBar::TrackBar(Qt::Orientation orientation, int minimum, int maximum, int position,
                   QWidget* parent)
    : QSlider(orientation, parent) {
    // Before the first change, which an active bridge answers by asking for the interface.
    installTrackBarAccessibility();
    setRange(minimum, maximum);
    setValue(position);
    setSingleStep(1);
    setPageStep(2);
    setTickInterval(1);
    setTickPosition(orientation == Qt::Vertical ? QSlider::TicksRight : QSlider::TicksBelow);
    setTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    if (orientation == Qt::Vertical) {
        // Qt puts a vertical slider's minimum at the bottom; both flags turn it, the picture
        // and the wheel, upside down.
        setInvertedAppearance(true);
        setInvertedControls(true);
    }
    // Every user action (key, click beside the thumb, its auto-repeat, drag step, wheel) ends in
    // actionTriggered, before the value is applied; the end of a drag only in sliderReleased.
    // Both mark the move, and event() reports it once the event has been handled in full.
    connect(this, &QAbstractSlider::actionTriggered, this, [this] { userMoved_ = true; });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] { userMoved_ = true; });
}

void TrackBar::setShownValue(ShownValue shown) {
    shown_ = std::move(shown);
}

double TrackBar::shownValue(int position) const {
    return hasShownValue() ? shown_.ofPosition(position) : position;
}

QString TrackBar::shownText(int position) const {
    if (!hasShownValue()) {
        return QString::number(position);
    }
    return QString::number(shown_.ofPosition(position), 'f', shown_.decimals) + shown_.unit;
}

void TrackBar::moveToShownValue(double value) {
    int nearest = minimum();
    for (int position = minimum(); position <= maximum(); ++position) {
        if (std::abs(shownValue(position) - value) < std::abs(shownValue(nearest) - value)) {
            nearest = position;
        }
    }
    setValue(nearest);
    emit changed(nearest); // as a key press would report it
}

bool TrackBar::valueRisesWithPosition() const {
    return minimum() == maximum() || !hasShownValue() ||
           shownValue(maximum()) > shownValue(minimum());
}

void TrackBar::setPosition(int position) {
    position = std::clamp(position, minimum(), maximum());
    if (position == value()) {
        return;
    }
    setValue(position);
    emit changed(position);
}

bool TrackBar::event(QEvent* event) {
    if (paging_ && event->type() == QEvent::Timer && pageActionTowardsPointer() == SliderNoAction) {
        setRepeatAction(SliderNoAction); // the thumb has reached the pointer: no further page
    }
    const bool handled = QSlider::event(event);
    if (std::exchange(userMoved_, false)) {
        emit changed(value());
    }
    return handled;
}

void TrackBar::keyPressEvent(QKeyEvent* event) {
    SliderAction action = SliderNoAction;
    // Without a shown value, Up and Page Up go towards the minimum, as on a classic track bar;
    // with one, they raise it.
    const bool upAdds = hasShownValue() && valueRisesWithPosition();
    switch (event->key()) {
    case Qt::Key_Left:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Right:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_Up:
        action = upAdds ? SliderSingleStepAdd : SliderSingleStepSub;
        break;
    case Qt::Key_Down:
        action = upAdds ? SliderSingleStepSub : SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = upAdds ? SliderPageStepAdd : SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = upAdds ? SliderPageStepSub : SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = SliderToMinimum;
        break;
    case Qt::Key_End:
        action = SliderToMaximum;
        break;
    default:
        QSlider::keyPressEvent(event);
        return;
    }
    event->accept();
    triggerAction(action);
}

void TrackBar::mousePressEvent(QMouseEvent* event) {
    paging_ = false; // a held click whose release never came (the bar was hidden) is over
    const QPoint at = event->position().toPoint();
    // Qt's slider pages only on the groove the style draws, a narrow strip of the bar; here
    // the whole rectangle beside the thumb responds. The thumb itself is dragged as usual.
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton ||
        minimum() == maximum() || !rect().contains(at) || thumbRect().contains(at)) {
        QSlider::mousePressEvent(event);
        return;
    }
    event->accept();
    pagingTo_ = at;
    const SliderAction action = pageActionTowardsPointer();
    if (action == SliderNoAction) {
        return; // level with the thumb, only beside it
    }
    paging_ = true;
    triggerAction(action);
    setRepeatAction(action);
}

void TrackBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!paging_) {
        QSlider::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->buttons() == Qt::NoButton) {
        paging_ = false;
        setRepeatAction(SliderNoAction);
    }
}

QRect TrackBar::thumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int TrackBar::along(const QPoint& point) const {
    return orientation() == Qt::Vertical ? point.y() : point.x();
}

QAbstractSlider::SliderAction TrackBar::pageActionTowardsPointer() const {
    // The minimum lies at the top of a vertical bar and at the left of a horizontal one, so a
    // smaller coordinate always means towards the minimum.
    const QRect thumb = thumbRect();
    const int pointer = along(pagingTo_);
    if (pointer < along(thumb.topLeft())) {
        return SliderPageStepSub;
    }
    if (pointer > along(thumb.bottomRight())) {
        return SliderPageStepAdd;
    }
    return SliderNoAction;
}

} // namespace tamvela
