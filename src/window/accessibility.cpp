/*
 * Looks up controls by object name in the client area and gives them accessible names, label
 * buddies and readable slider values. The names and the label pairs come from tables in the window
 * layout, while the three sliders are handled one by one. A control that is not found is skipped,
 * so the controls must exist before the call.
 */
#include "window/accessibility.h"

#include "model/scenario.h"
#include "settings/setting_keys.h"
#include "window/widgets/trackbar.h"
#include "window/window_layout.h"

#include <QLabel>
#include <QWidget>

namespace tamvela {

namespace {

// findChild searches nested children too, so a control inside a group box is found; the result is
// null when the name or the type does not match.
template <class Widget> Widget* find(QWidget& clientArea, std::string_view name) {
    return clientArea.findChild<Widget*>(QString::fromUtf8(name));
}

} // namespace

void describeForAssistiveTechnology(QWidget& clientArea) {
    for (const layout::AccessibleName& entry : layout::kAccessibleNames) {
        if (auto* control = find<QWidget>(clientArea, entry.control)) {
            // An entry tied to a setting takes that setting's German label, so both read alike;
            // the others carry their own name.
            control->setAccessibleName(QString::fromStdString(
                entry.setting.empty() ? std::string(entry.name)
                                      : settingKey(entry.setting).germanLabel));
        }
    }
    for (const auto& [label, edit] : layout::kEditBuddies) {
        if (auto* caption = find<QLabel>(clientArea, label)) {
            caption->setBuddy(find<QWidget>(clientArea, edit));
        }
    }
    if (auto* height = find<TrackBar>(clientArea, "heightSlider")) {
        // Captured by value, because the slider keeps the function after this call has returned.
        const int maximum = height->maximum();
        height->setShownValue(
            {[maximum](int position) { return txHeightFromSlider(maximum, position); }, 1,
             QStringLiteral(" m")});
    }
    if (auto* reflectivity = find<TrackBar>(clientArea, "reflectivitySlider")) {
        reflectivity->setShownValue(
            {[](int position) { return double(reflectivityPctFromSlider(position)); }, 0,
             QStringLiteral(" %")});
    }
    if (auto* tilt = find<TrackBar>(clientArea, "tiltSlider")) {
        tilt->setShownValue({[](int position) { return double(tiltDegFromSlider(position)); }, 0,
                             QStringLiteral("°")});
    }
}

} // namespace tamvela
