/*
 * Lets Qt's accessibility clients read and set a TrackBar in shown values. A factory, registered
 * once, wraps the bar in an adapter that keeps no copy of the value and asks the bar at every
 * call. A write ends in moveToShownValue, which picks the nearest position and emits changed().
 */
#include "window/widgets/trackbar_accessible.h"

#include "window/widgets/trackbar.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include <algorithm>
#include <cmath>

namespace tamvela {

namespace {

class TrackBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TrackBarAccessible(TrackBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            // The cast adjusts the address to the second base; a bare this would lose that in the
            // void pointer.
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) {
            return bar()->shownText(bar()->position());
        }
        return QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override { return bar()->shownValue(bar()->position()); }
    void setCurrentValue(const QVariant& value) override {
        bar()->moveToShownValue(value.toDouble());
    }
    // Shown values may fall as positions rise: if positions 0 to 10 show 10 to 0, this gives 0.
    QVariant minimumValue() const override { return std::min(atMinimum(), atMaximum()); }
    QVariant maximumValue() const override { return std::max(atMinimum(), atMaximum()); }
    QVariant minimumStepSize() const override {
        // A single position has no neighbour to measure a step to.
        if (bar()->minimum() == bar()->maximum()) {
            return 0.0;
        }
        return std::abs(bar()->shownValue(bar()->minimum() + 1) - atMinimum());
    }

private:
    TrackBar* bar() const { return static_cast<TrackBar*>(widget()); }
    double atMinimum() const { return bar()->shownValue(bar()->minimum()); }
    double atMaximum() const { return bar()->shownValue(bar()->maximum()); }
};

QAccessibleInterface* trackBarAccessible(const QString&, QObject* object) {
    if (auto* bar = qobject_cast<TrackBar*>(object)) {
        return new TrackBarAccessible(bar);
    }
    // Null leaves other objects to Qt's other factories.
    return nullptr;
}

} // namespace

void installTrackBarAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(trackBarAccessible);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace tamvela
