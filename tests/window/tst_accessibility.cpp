// What assistive technology sees of the window: the edits named by their labels, the sliders
// with names and the values the window shows, Up raising them, the map in the tab chain with a
// keyboard cross-hair whose readout is the mouse's. (That the readout labels announce their
// changes needs a platform bridge; the end-to-end accessibility test listens for it.)
#include "map/label_texts.h"
#include "window/layout_controls.h"
#include "window/mainwindow.h"
#include "window/window_layout.h"
#include "window_test_support.h"

#include <QAccessibleValueInterface>
#include <QHash>
#include <QWindow>

using namespace tamvela;
using tamvela::testing::controls;

namespace {

// Builds a MainWindow in each test, sends it key presses, mouse moves and accessibility calls, and
// compares what Qt's accessibility interfaces report with the texts, positions and scenario the
// window itself holds. A slot ending in _data fills the rows, and the slot of the same name
// without the ending runs once for each of them. Tests that move the focus first show the window
// and wait until it is active, because an inactive window gives its widgets no keyboard focus. No
// window outlives its test, so no slider position or focus reaches the next row.
QAccessibleInterface* accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// The order is part of the contract: the arrow key test takes the first text as the distance, and
// the map's accessible description is expected to be these three texts joined in this order.
QStringList readout(const MainWindow& form) {
    return {controls(form).distanceReadout->text(), controls(form).heightReadout->text(),
            controls(form).voltageReadout->text()};
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    // The first column is the object name the edit is found by, the second the accessible name
    // expected of it, which is the text of the label beside it.
    void editsAreNamedByTheirLabels_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("name");
        QTest::newRow("power") << "powerEdit"
                               << "P[W]";
        QTest::newRow("gain") << "gainEdit"
                              << "Gain";
    }

    void editsAreNamedByTheirLabels() {
        QFETCH(QString, edit);
        QFETCH(QString, name);
        // The window is never shown here; role and name are read from the widgets as they were
        // constructed.
        MainWindow form(MainWindow::Start::LayoutOnly);
        QAccessibleInterface* const iface = accessible(form.findChild<QWidget*>(edit));
        // A misspelt object name finds no widget and so no interface. This check ends the row
        // before the pointer is used.
        QVERIFY(iface != nullptr);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    // Position and value are separate columns because they run differently. The height is (25 -
    // position) * 0.2 m, so position 20 is 1.0 m and 0 is the top at 5.0 m; the reflectivity is
    // 100 - position, so 50 is 50 %; the tilt is ten times the position, so -10 is -100°.
    void slidersReportTheValuesShown_data() {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        QTest::newRow("height at start")
            << "heightSlider" << 20 << "1.0 m" << 1.0 << 0.0 << 5.0 << 0.2;
        QTest::newRow("height at the top")
            << "heightSlider" << 0 << "5.0 m" << 5.0 << 0.0 << 5.0 << 0.2;
        QTest::newRow("reflectivity at start")
            << "reflectivitySlider" << 0 << "100 %" << 100.0 << 50.0 << 100.0 << 1.0;
        QTest::newRow("reflectivity at the bottom")
            << "reflectivitySlider" << 50 << "50 %" << 50.0 << 50.0 << 100.0 << 1.0;
        QTest::newRow("tilt at start")
            << "tiltSlider" << 3 << "30°" << 30.0 << -100.0 << 100.0 << 10.0;
        QTest::newRow("tilt at the left end")
            << "tiltSlider" << -10 << "-100°" << -100.0 << -100.0 << 100.0 << 10.0;
    }

    void slidersReportTheValuesShown() {
        QFETCH(QString, slider);
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, step);
        MainWindow form;
        auto* bar = form.findChild<TrackBar*>(slider);
        // The position is set before the interface is asked, so the texts and numbers below must
        // follow the slider and not its start value.
        bar->setPosition(position);
        QAccessibleInterface* const iface = accessible(bar);
        QCOMPARE(iface->role(), QAccessible::Slider);
        // Each slider is named as the setting it sets is in the window's words.
        const QHash<QString, QString> names{
            {QStringLiteral("heightSlider"), QString::fromUtf8("Antennenhöhe")},
            {QStringLiteral("reflectivitySlider"), QString::fromUtf8("Reflektivität")},
            {QStringLiteral("tiltSlider"), QString::fromUtf8("Antennenwinkel")}};
        // Without this check a slider missing from the table would be compared with an empty
        // string, and a slider without a name would pass.
        QVERIFY(names.contains(slider));
        QCOMPARE(iface->text(QAccessible::Name), names.value(slider));
        QCOMPARE(iface->text(QAccessible::Value), text);
        QAccessibleValueInterface* const values = iface->valueInterface();
        QVERIFY(values != nullptr);
        // QCOMPARE allows doubles a tiny relative difference, so a height computed in steps of 0.2
        // need not match bit for bit. That tolerance is nothing at zero: a minimum of 0.0 has to
        // be zero itself.
        QCOMPARE(values->currentValue().toDouble(), value);
        QCOMPARE(values->minimumValue().toDouble(), minimum);
        QCOMPARE(values->maximumValue().toDouble(), maximum);
        QCOMPARE(values->minimumStepSize().toDouble(), step);
    }

    void upRaisesTheValueShown_data() {
        QTest::addColumn<QString>("slider");
        QTest::newRow("height") << "heightSlider";
        QTest::newRow("reflectivity") << "reflectivitySlider";
        QTest::newRow("tilt") << "tiltSlider";
    }

    // Compares the reported values, not the positions, since raising the height lowers its
    // slider's position. At the end the label and the slider's text are compared without blanks,
    // because the label writes "2.6m" where the slider reports "2.6 m".
    void upRaisesTheValueShown() {
        QFETCH(QString, slider);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* bar = form.findChild<TrackBar*>(slider);
        // Starting half way leaves room on both sides. At an end a key would be cut short, and the
        // way back below would not lead to the value it began with.
        bar->setPosition((bar->minimum() + bar->maximum()) / 2);
        QAccessibleValueInterface* const values = accessible(bar)->valueInterface();
        bar->setFocus(Qt::TabFocusReason);
        const double before = values->currentValue().toDouble();
        QTest::keyClick(bar, Qt::Key_Up);
        const double raised = values->currentValue().toDouble();
        QVERIFY2(raised > before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(raised)));
        QTest::keyClick(bar, Qt::Key_PageUp);
        QVERIFY(values->currentValue().toDouble() > raised);
        QTest::keyClick(bar, Qt::Key_PageDown);
        QTest::keyClick(bar, Qt::Key_Down);
        // One step up and one page up, then one page down and one step down, must cancel out
        // exactly.
        QCOMPARE(values->currentValue().toDouble(), before);
        // The window's own label shows what the slider reports (after the next map for the tilt).
        QTRY_VERIFY_WITH_TIMEOUT(
            form.findChild<Label*>(
                    slider == QLatin1String("heightSlider") ? QStringLiteral("heightLabel")
                    : slider == QLatin1String("tiltSlider") ? QStringLiteral("tiltLabel")
                                                            : QStringLiteral("reflectivityLabel"))
                    ->text()
                    .remove(QLatin1Char(' ')) ==
                accessible(bar)->text(QAccessible::Value).remove(QLatin1Char(' ')),
            5000);
    }

    void assistiveTechnologySetsASlider() {
        MainWindow form;
        QAccessibleValueInterface* const values =
            accessible(controls(form).heightSlider)->valueInterface();
        // Height 2.4 is position 13 and 2.6 is position 12, since (25 - 12) * 0.2 = 2.6. Both are
        // 0.1 away from 2.5, and the lower position is the one expected.
        values->setCurrentValue(2.5); // between 2.4 and 2.6: the nearer of equals, the first
        QCOMPARE(controls(form).heightSlider->position(), 12);
        QCOMPARE(form.scenario().txHeight, 2.6);
        QCOMPARE(controls(form).heightLabel->text(), QStringLiteral("2.6m"));
        // A value set through the interface must take the same way as one set by hand: scenario,
        // label and then a pending redraw.
        QVERIFY(controls(form).redrawTimer->isActive());
        values->setCurrentValue(99.0); // beyond the range: its end
        // Position 0 is the 5.0 m end, as the height scale runs downwards.
        QCOMPARE(controls(form).heightSlider->position(), 0);
    }

    // Follows the focus round the tab chain and checks the cross-hair at each stop. It comes with
    // focus by Tab, goes when the focus leaves, and stays away after a click until an arrow key is
    // pressed.
    void theMapIsNamedAndTakesFocus() {
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        MapView* const map = controls(form).map;
        QCOMPARE(accessible(map)->text(QAccessible::Name), QStringLiteral("Karte"));
        QCOMPARE(accessible(map)->role(), QAccessible::Graphic); // a picture, not a filler
        QVERIFY(accessible(map)->state().focusable);
        // Last in the tab chain: after "nur Echo".
        controls(form).echoOnlyCheckBox->setFocus(Qt::TabFocusReason);
        QTest::keyClick(controls(form).echoOnlyCheckBox, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), map);
        QVERIFY(map->crossHair().has_value());
        QTest::keyClick(map, Qt::Key_Tab);
        // The map is the last stop, so Tab from it wraps round to the first, the height slider.
        QCOMPARE(QApplication::focusWidget(), controls(form).heightSlider);
        QVERIFY(!map->crossHair().has_value());
        // A click focuses it without a cross-hair, which the first arrow key brings.
        QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(100, 200));
        QCOMPARE(QApplication::focusWidget(), map);
        QVERIFY(!map->crossHair().has_value());
        QTest::keyClick(map, Qt::Key_Right);
        // The key that brings the cross-hair also moves it: it starts at the clicked point (100,
        // 200) and one step right makes it (101, 200).
        QCOMPARE(map->crossHair(), std::optional<QPoint>(QPoint(101, 200)));
    }

    void theMapIsDescribedByTheReadout() {
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_VERIFY_WITH_TIMEOUT(controls(form).map->hasPicture(), 20000);
        MapView* const map = controls(form).map;
        QCOMPARE(accessible(map)->text(QAccessible::Description), QString()); // nothing read yet
        map->setFocus(Qt::TabFocusReason);
        // The key press puts a point under the cross-hair, which fills the readouts that the
        // description is made of.
        QTest::keyClick(map, Qt::Key_Right);
        const QStringList shown = readout(form);
        QCOMPARE(accessible(map)->text(QAccessible::Description), shown.join(QStringLiteral(", ")));
        // The voltage's own description: its level as the map tool gives it.
        QVERIFY2(accessible(controls(form).voltageReadout)
                     ->text(QAccessible::Description)
                     .contains(QStringLiteral(" dBuV, ")),
                 qPrintable(controls(form).voltageReadout->accessibleDescription()));
    }

    // Focus by Tab also brings a cross-hair and focus by a click does not; the frame has to appear
    // in both cases.
    void aFocusedMapShowsAFrameAtOnce_data() {
        QTest::addColumn<int>("reason");
        QTest::newRow("by Tab") << int(Qt::TabFocusReason);
        QTest::newRow("by a click") << int(Qt::MouseFocusReason);
    }

    void aFocusedMapShowsAFrameAtOnce() {
        QFETCH(int, reason);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        MapView* const map = controls(form).map;
        // The points probed lie one pixel outside the map on each side. For a map 500 wide at x =
        // 10, frame.left() is 9, while right() stays 509, the map's own last column, so the 1
        // added below gives 510.
        const QRect frame = map->geometry().adjusted(-1, -1, 0, 0);
        const QColor highlight = form.clientArea()->palette().color(QPalette::Highlight);
        // The frame's pixels, outside the map's points: the left, right, top and bottom edges.
        const QList<QPoint> edges{QPoint(frame.left(), frame.center().y()),
                                  QPoint(frame.right() + 1, frame.center().y()),
                                  QPoint(frame.center().x(), frame.top()),
                                  QPoint(frame.center().x(), frame.bottom() + 1)};
        const auto framed = [&] {
            // The client area is grabbed and not the map, because the frame lies outside the map's
            // own rectangle.
            const QImage shot = form.clientArea()->grab().toImage();
            const qreal ratio = shot.devicePixelRatio();
            for (const QPoint& at : edges) {
                // The image is measured in device pixels: at a ratio of 2 the point (9, 160) is
                // read at (18, 320). One edge in another colour is enough for false.
                if (shot.pixelColor((QPointF(at) * ratio).toPoint()) != highlight) {
                    return false;
                }
            }
            return true;
        };
        // Pins down that there is no frame before the focus comes, so that finding one afterwards
        // means something.
        QVERIFY(!framed());
        map->setFocus(Qt::FocusReason(reason));
        QTRY_VERIFY_WITH_TIMEOUT(framed(), 5000);
        controls(form).heightSlider->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(!framed(), 5000);
    }

    void arrowKeysMoveTheReadoutAsTheMouseWould_data() {
        QTest::addColumn<QList<int>>("keys"); // key codes, a negative one with Shift
        QTest::addColumn<QPoint>("at");
        // Qt's key codes are positive, so the sign is free to carry the Shift key along in a plain
        // list of integers.
        const int shift = -1;
        QTest::newRow("from the centre, right") << QList<int>{Qt::Key_Right} << QPoint(251, 150);
        QTest::newRow("left and up") << QList<int>{Qt::Key_Left, Qt::Key_Up} << QPoint(249, 149);
        QTest::newRow("Shift moves ten")
            << QList<int>{shift * Qt::Key_Down, shift * Qt::Key_Right} << QPoint(260, 160);
        // Thirty steps of ten go 300 left from column 250, and twenty go 200 down from row 150.
        // Both would leave the image, so the cross-hair must stop at column 0 and at row 299, the
        // last.
        QList<int> toTheCorner(30, shift * Qt::Key_Left);
        toTheCorner.append(QList<int>(20, shift * Qt::Key_Down));
        QTest::newRow("held at the map's edges") << toTheCorner << QPoint(0, 299);
    }

    void arrowKeysMoveTheReadoutAsTheMouseWould() {
        QFETCH(QList<int>, keys);
        QFETCH(QPoint, at);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_VERIFY_WITH_TIMEOUT(controls(form).map->hasPicture(), 20000);
        MapView* const map = controls(form).map;
        map->setFocus(Qt::TabFocusReason);
        // Focus by Tab places the cross-hair in the middle of the image; the points expected in
        // the rows are counted from here.
        QCOMPARE(map->crossHair(), std::optional<QPoint>(QPoint(250, 150)));
        for (const int key : keys) {
            QTest::keyClick(map, Qt::Key(std::abs(key)),
                            key < 0 ? Qt::ShiftModifier : Qt::NoModifier);
        }
        QCOMPARE(map->crossHair(), std::optional<QPoint>(at));
        const QStringList byKeys = readout(form);
        // The distance is the column times the metres per pixel, so the readout is checked against
        // the scale and not just against itself.
        QCOMPARE(byKeys.first(),
                 distanceReadoutText(at.x() * form.metresPerPixel())); // "R: 502m"

        // The mouse at that pixel gives the same readout.
        controls(form).heightSlider->setFocus(Qt::TabFocusReason);
        // The detour through (5, 5) changes the readout first. Otherwise the texts left by the
        // keys would still stand, and the last comparison would hold without the mouse having done
        // anything.
        QTest::mouseMove(form.windowHandle(), map->mapTo(&form, QPoint(5, 5)));
        QVERIFY(readout(form) != byKeys || at == QPoint(5, 5));
        QTest::mouseMove(form.windowHandle(), map->mapTo(&form, at));
        QTRY_COMPARE_WITH_TIMEOUT(readout(form), byKeys, 5000);
    }
};

int main(int argc, char** argv) {
    return tamvela::testing::runWindowTest<TestAccessibility>(argc, argv);
}

#include "tst_accessibility.moc"
