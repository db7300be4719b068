#include "window/trackbar.h"

#include "window/error_dialog.h"

#include <QKeyEvent>

#include <algorithm>
#include <utility>

namespace tamvela {

TrackBar::TrackBar(Qt::Orientation orientation, int minimum, int maximum, int position,
                   QWidget* parent)
    : QSlider(orientation, parent) {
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

void TrackBar::setPosition(int position) {
    position = std::clamp(position, minimum(), maximum());
    if (position == value()) {
        return;
    }
    setValue(position);
    if (onChange_) {
        onChange_();
    }
}

void TrackBar::setOnChange(std::function<void()> onChange) {
    onChange_ = std::move(onChange);
}

bool TrackBar::event(QEvent* event) {
    const bool handled = QSlider::event(event);
    if (std::exchange(userMoved_, false) && onChange_) {
        runGuarded(onChange_);
    }
    return handled;
}

void TrackBar::keyPressEvent(QKeyEvent* event) {
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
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

} // namespace tamvela
