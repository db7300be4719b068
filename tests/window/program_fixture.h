#pragma once

// What the tests of the running program share: a started window with a spy on its redraw
// timer, and ways to read what it shows.

#include "map/label_texts.h"
#include "window/layout_controls.h"
#include "window/mainwindow.h"
#include "window/window_layout.h"
#include "window_test_support.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QWindow>

#include <memory>
#include <string_view>

namespace tamvela::testing {

// A started, shown and active window with a spy on its redraw timer's ticks.
struct Program {
    Program() {
        form = std::make_unique<MainWindow>();
        ticks = std::make_unique<QSignalSpy>(controls(*form).redrawTimer, &QTimer::timeout);
        form->show();
    }
    bool settle() {
        return QTest::qWaitForWindowActive(form.get()) &&
               QTest::qWaitFor([this] { return ticks->count() >= 1; }, kPatienceMs);
    }
    void typeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Moves the mouse to (x, y) of the image, through the window as the platform would.
    // A move to where the cursor already is reports nothing, so it comes from a corner of
    // the window outside the image, which reports nothing unless a button is held.
    void moveOverImage(QPoint at) {
        QTest::mouseMove(form->windowHandle(), QPoint(1, 1));
        QTest::mouseMove(form->windowHandle(), controls(*form).map->mapTo(form.get(), at));
    }
    DialogWatcher dialogs; // an unexpected error dialog must not hang a test
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<QSignalSpy> ticks;
};

inline QString visibleOnes(const MainWindow& form) {
    QStringList shown;
    const std::pair<const QWidget*, const char*> switched[] = {
        {controls(form).reflectivitySlider, "reflectivitySlider"},
        {controls(form).reflectivityLabel, "reflectivityLabel"},
        {controls(form).tiltSlider, "tiltSlider"},
        {controls(form).tiltLabel, "tiltLabel"}};
    for (const auto& [widget, name] : switched) {
        if (widget->isVisible()) {
            shown.append(QLatin1String(name));
        }
    }
    return shown.join(QLatin1Char(' '));
}

inline QString observe(const MainWindow& form, const QString& what) {
    if (what == QLatin1String("lambda")) {
        return QString::number(form.scenario().lambda);
    }
    if (what == QLatin1String("metresPerPixel")) {
        return QString::number(form.metresPerPixel());
    }
    if (what == QLatin1String("P")) {
        return QString::number(form.scenario().P);
    }
    if (what == QLatin1String("Gt")) {
        return QString::number(form.scenario().Gt);
    }
    if (what == QLatin1String("visible")) {
        return visibleOnes(form);
    }
    if (const auto* label = form.findChild<const QLabel*>(what)) {
        return label->text();
    }
    return QStringLiteral("?");
}

// Records which widgets it watches have received a paint event.
struct PaintCounter : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            widgets.insert(watched);
        }
        return false;
    }
    QSet<QObject*> widgets;
};

// The hint the layout gives the control of this name.
inline QString hintOf(const QString& name) {
    for (const layout::Control& entry : layout::kControls) {
        if (fromView(entry.name) == name) {
            return fromView(entry.hint);
        }
    }
    return {};
}

inline const QString kNoVoltage(QChar(0x2013));
inline const QString kNegativePowerBox = QStringLiteral(
    "Ungültige Gleitkommaoperation.\nLeistung -1 W: die Leistung muss 0 oder mehr sein.");

// Whether shown is picture greyed: every pixel grey, and lighter than or as light as its own.
inline bool isGreyed(const QImage& shown, const QImage& picture) {
    if (shown.size() != picture.size() || shown == picture) {
        return false;
    }
    for (int y = 0; y < shown.height(); y += 7) {
        for (int x = 0; x < shown.width(); x += 7) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() != c.green() || c.green() != c.blue() ||
                c.lightness() < picture.pixelColor(x, y).lightness() / 2) {
                return false;
            }
        }
    }
    return true;
}

inline QString readout(double microvolts) {
    return voltageReadoutText(microvolts);
}

} // namespace tamvela::testing
