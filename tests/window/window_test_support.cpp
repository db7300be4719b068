/*
 * Gives window tests their handles on a running main window: pointers to its controls, a fresh
 * start for each test, and an automatic answer to message boxes. A timer drives the watcher's
 * poll, which records a visible box before dismissing it, so a modal box cannot hold up a test for
 * good. Control lookup goes by object name through the window's child tree, and the pointers
 * handed out stay owned by the window, so they must not be used after it is destroyed.
 */
#include "window_test_support.h"

#include "window/mainwindow.h"
#include "window/widgets/label.h"
#include "window/widgets/mapview.h"
#include "window/widgets/radiogroup.h"
#include "window/widgets/trackbar.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QWidget>

namespace tamvela::testing {

DialogWatcher::DialogWatcher() {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &DialogWatcher::poll);
    timer_.start();
}

void DialogWatcher::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Also reached when the active modal widget is some other kind of dialog, since the cast then
    // gives null.
    if (box == nullptr) {
        // A failure announced while typing: a box that is not modal.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<QMessageBox*>(window); shown && shown->isVisible()) {
                box = shown;
            }
        }
    }
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    SeenDialog seen;
    seen.modal = box->isModal();
    seen.text = box->text();
    seen.title = box->windowTitle();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    // Stored before the button is pressed, because the click can close the box and run the code
    // waiting on it, which may already ask for the list.
    dialogs_.append(seen);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        ok->click();
    } else {
        // A box without an OK button still has to go away, or the next poll would record it again.
        box->reject();
    }
}

namespace {

template <class T> T* found(const QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QLatin1String(name));
    if (child == nullptr) {
        qFatal("the window has no control named %s", name);
    }
    return child;
}

} // namespace

Controls controls(const QWidget& window) {
    // The values fill the struct by position, so their order must match its fields; swapping two
    // of the same type would compile and mix up the controls.
    return {
        found<MapView>(window, "map"),
        found<Label>(window, "heightLabel"),
        found<Label>(window, "powerLabel"),
        found<Label>(window, "gainLabel"),
        found<Label>(window, "heightAxisLabel"),
        found<Label>(window, "distanceAxisLabel"),
        found<TrackBar>(window, "heightSlider"),
        found<QLineEdit>(window, "powerEdit"),
        found<QLineEdit>(window, "gainEdit"),
        found<QGroupBox>(window, "readoutGroup"),
        found<Label>(window, "distanceReadout"),
        found<Label>(window, "heightReadout"),
        found<Label>(window, "voltageReadout"),
        found<RadioGroup>(window, "bandGroup"),
        found<RadioGroup>(window, "scaleGroup"),
        found<QGroupBox>(window, "groundGroup"),
        found<Label>(window, "reflectivityLabel"),
        found<TrackBar>(window, "reflectivitySlider"),
        found<QCheckBox>(window, "groundCheckBox"),
        found<QGroupBox>(window, "antennaGroup"),
        found<Label>(window, "tiltLabel"),
        found<TrackBar>(window, "tiltSlider"),
        found<QCheckBox>(window, "isotropicCheckBox"),
        found<QCheckBox>(window, "echoOnlyCheckBox"),
        found<QTimer>(window, "redrawTimer"),
    };
}

bool showNewWindow(std::unique_ptr<DialogWatcher>& dialogs, std::unique_ptr<MainWindow>& form) {
    // The store the window keeps its recent settings files in.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tamvela"),
              QStringLiteral("tamvela"))
        .clear();
    // The watcher exists before the window is built, so a box raised during construction or
    // showing is answered too.
    dialogs = std::make_unique<DialogWatcher>();
    form = std::make_unique<MainWindow>();
    form->show();
    return QTest::qWaitForWindowExposed(form.get());
}

QWidget* controlNamed(const QWidget& window, const QString& name) {
    // findChild looks only at descendants, so the window itself needs its own check.
    if (name == window.objectName()) {
        return const_cast<QWidget*>(&window);
    }
    return window.findChild<QWidget*>(name);
}

QString controlName(const QWidget* widget) {
    if (widget == nullptr) {
        return QStringLiteral("(none)");
    }
    // Radio buttons are named by parent and caption: one captioned "A" inside "bandGroup" gives
    // "bandGroup/A". The button must have a parent.
    if (const auto* radio = qobject_cast<const QRadioButton*>(widget)) {
        return radio->parentWidget()->objectName() + QLatin1Char('/') + radio->text();
    }
    return widget->objectName();
}

} // namespace tamvela::testing
