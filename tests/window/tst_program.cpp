// The whole program as a user meets it: start-up, the delayed redraw, every control
// handler and the cursor readout, driven by real key and mouse events.
#include "figure/figure_settings.h"
#include "map/colour_rule.h"
#include "map/label_texts.h"
#include "model/checked_math.h"
#include "model/point_voltage.h"
#include "program_fixture.h"
#include "window/widgets/label.h"
#include "window/mainwindow.h"
#include "window/startup/program.h"
#include "window/widgets/radiogroup.h"
#include "window/widgets/trackbar.h"
#include "window/window_layout.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QWindow>

#include <memory>

using namespace tamvela;

using namespace tamvela::testing;

// Runs the program in a real window and checks what a user would see after key and mouse events.
// The usual path is to start a Program, let settle() bring the first map, clear the tick count,
// act on a control, and wait for the tick that redraws the map. A control changes the scenario at
// once, while the picture and the tilt label wait for that redraw, so many checks stand
// deliberately before or after the wait. Expected colours and readouts are computed from the same
// model functions for the scenario in force.
class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void startUpState() {
        // Built directly, not through Program, and no events are processed before the checks, so
        // the state between construction and the first render can be seen.
        MainWindow form;
        // Before the event loop: start-up done, the first render still to come.
        QCOMPARE(controls(form).heightSlider->position(), 20);
        // Position 20 of 25, counted from the top in steps of 0.2 m, leaves 5 steps: 1.0 m.
        QCOMPARE(controls(form).heightLabel->text(), QStringLiteral("1.0m"));
        QCOMPARE(controls(form).reflectivitySlider->position(), 0);
        QCOMPARE(controls(form).reflectivityLabel->text(), QStringLiteral("100%"));
        QCOMPARE(controls(form).tiltSlider->position(), 3);
        // The slider stands at 3, which is 30 degrees, but the label is written by an evaluation,
        // and none has run yet. exactlyOneRenderAfterStart finds 30° there.
        QCOMPARE(controls(form).tiltLabel->text(), QStringLiteral("0°"));
        QCOMPARE(controls(form).distanceAxisLabel->text(), QStringLiteral("-"));
        QCOMPARE(controls(form).heightAxisLabel->text(), QStringLiteral("-"));
        QCOMPARE(controls(form).bandGroup->itemIndex(), 1);
        QCOMPARE(controls(form).scaleGroup->itemIndex(), 0);
        QVERIFY(controls(form).groundCheckBox->isChecked());
        QVERIFY(!controls(form).isotropicCheckBox->isChecked());
        QVERIFY(!controls(form).echoOnlyCheckBox->isChecked());
        QCOMPARE(controls(form).powerEdit->text(), QStringLiteral("0.1"));
        QCOMPARE(controls(form).gainEdit->text(), QStringLiteral("0.3"));
        // The model's own start values, which the controls show.
        QCOMPARE(form.scenario(), Scenario{});
        // The 1 km range over 500 columns.
        QCOMPARE(form.metresPerPixel(), 2);
        QVERIFY(controls(form).redrawTimer->isActive());
        QVERIFY(!controls(form).map->hasPicture());
        const QRect place = layout::placementOnScreen(
            QGuiApplication::primaryScreen()->availableGeometry(), QSize(708, 434));
        QCOMPARE(form.pos(), place.topLeft());

        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), controls(form).heightSlider);
        // The place is checked again once the window is active, because showing it is when a
        // window system may move it or add a frame. The frame's corner has to stay at the computed
        // point, not the client area's.
        QCOMPARE(form.frameGeometry().topLeft(), place.topLeft());
    }

    void exactlyOneRenderAfterStart() {
        Program program;
        QVERIFY(program.settle());
        // 500 columns and 300 rows at 2 m each. The axis labels had shown a dash until this render
        // filled them.
        QCOMPARE(controls(*program.form).distanceAxisLabel->text(), QStringLiteral("1000 m"));
        QCOMPARE(controls(*program.form).heightAxisLabel->text(), QStringLiteral("600 m"));
        QCOMPARE(controls(*program.form).tiltLabel->text(), QStringLiteral("30°"));
        QVERIFY(controls(*program.form).map->hasPicture());
        QVERIFY(!controls(*program.form).redrawTimer->isActive());
        // Waits on after the first render, so that a second one scheduled by mistake would still
        // be caught by the count.
        QTest::qWait(600);
        QCOMPARE(program.ticks->count(), 1);
    }

    void aBurstOfChangesGivesOneRender_data() {
        QTest::addColumn<QString>("burst");
        QTest::newRow("typing a number into the power field") << "powerEdit";
        QTest::newRow("keys held on the height slider") << "heightSlider";
        QTest::newRow("toggling the echo-only box twice") << "echoOnlyCheckBox";
        QTest::newRow("arrows through the bands") << "bandGroup";
    }

    void aBurstOfChangesGivesOneRender() {
        QFETCH(QString, burst);
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        // The render from the start is taken out of the count, so that the 1 expected below
        // belongs to the burst.
        program.ticks->clear();
        if (burst == QLatin1String("powerEdit")) {
            program.typeInto(controls(form).powerEdit, QStringLiteral("0.25"));
            QCOMPARE(form.scenario().P, 0.25);
        } else if (burst == QLatin1String("heightSlider")) {
            for (int i = 0; i < 5; ++i) {
                // Up raises the antenna and so lowers the position: 20 becomes 15 after five keys.
                QTest::keyClick(controls(form).heightSlider, Qt::Key_Up);
            }
            QCOMPARE(controls(form).heightSlider->position(), 15);
        } else if (burst == QLatin1String("echoOnlyCheckBox")) {
            // The second click restores the start value, but a redraw is still due: a change asks
            // for one without comparing the result with the map on show.
            QTest::mouseClick(controls(form).echoOnlyCheckBox, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(controls(form).echoOnlyCheckBox, Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            controls(form).bandGroup->button(1)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(controls(form).bandGroup->button(1), Qt::Key_Down);
            // The first key moved the selection and the focus to button 2, so the next one is sent
            // there. It ends on button 3, 433 MHz.
            QTest::keyClick(controls(form).bandGroup->button(2), Qt::Key_Down);
            QCOMPARE(form.scenario().lambda, 0.693);
        }
        // The burst must still be waiting here. If a redraw had already run between two inputs,
        // the count would not show that they were gathered into one.
        QVERIFY(controls(form).redrawTimer->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 1, kPatienceMs);
        // The one render used the final state.
        const Scenario s = form.scenario();
        for (const QPoint at : {QPoint(250, 150), QPoint(60, 290), QPoint(499, 0)}) {
            // From pixel to metres at 2 m each, with the height counted upwards from below the
            // last row: (250, 150) is 500 m and 300 m, (60, 290) is 120 m and 20 m, (499, 0) is
            // 998 m and 600 m.
            const double u = pointVoltage(s, at.x() * 2, (300 - at.y()) * 2);
            // QImage::pixel returns the colour with its alpha byte, so the opaque alpha is added
            // to the expected colour before comparing.
            QCOMPARE(controls(form).map->picture().pixel(at),
                     displayRgb(pixelColour(u)) | 0xFF000000);
        }
        QTest::qWait(600);
        QCOMPARE(program.ticks->count(), 1);
    }

    void theReadoutFollowsTheRedraw_data() {
        QTest::addColumn<QPoint>("pointer"); // in image pixels
        QTest::newRow("pointer resting on the map") << QPoint(250, 150);
        QTest::newRow("pointer outside the map: the point the readout names") << QPoint(-30, 150);
    }

    void theReadoutFollowsTheRedraw() {
        QFETCH(QPoint, pointer);
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        const QPoint reading(250, 150);
        // The readout first has to name a point. The second row then leaves the map and expects
        // that this point is kept.
        program.moveOverImage(reading);
        QTRY_COMPARE_WITH_TIMEOUT(controls(form).distanceReadout->text(), QStringLiteral("R: 500m"),
                                  kPatienceMs);
        const QString oldVoltage = controls(form).voltageReadout->text();
        // Sent to the window and not to the map, so the event reaches whatever lies under the
        // pointer, as with a real mouse.
        QTest::mouseMove(form.windowHandle(), controls(form).map->mapTo(&form, pointer));

        program.ticks->clear();
        program.typeInto(controls(form).powerEdit, QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 1, kPatienceMs);
        // Pixel (250, 150) at 2 m is 500 m away and 300 m up. The voltage is computed from the new
        // scenario, while the distance and height must stay as they were.
        const QString newVoltage = readout(pointVoltage(form.scenario(), 500, 300));
        // Guards the next check: had the new power led to the same text, an outdated readout would
        // pass.
        QVERIFY(newVoltage != oldVoltage);
        QCOMPARE(controls(form).voltageReadout->text(), newVoltage);
        QCOMPARE(controls(form).distanceReadout->text(), QStringLiteral("R: 500m"));
        QCOMPARE(controls(form).heightReadout->text(), QStringLiteral("h: 300m"));
    }

    void aChangeDuringARenderGivesOneMore() {
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        program.ticks->clear();
        controls(form).powerEdit->setFocus(Qt::TabFocusReason);
        // With the cursor behind "0.1" the key 5 makes it "0.15".
        controls(form).powerEdit->end(false);
        // A key that arrives while the render runs waits in the queue until it has ended.
        QMetaObject::invokeMethod(
            &form, [&form] { QTest::keyClick(controls(form).powerEdit, Qt::Key_5); },
            Qt::QueuedConnection);
        controls(form).redrawTimer->stop(); // the timer's tick, as it comes
        form.redrawMap();
        // The old power after the render shows that the key did not get in while the map was
        // drawn, so the picture belongs to one scenario.
        QCOMPARE(form.scenario().P, 0.1);
        // Nothing is scheduled yet, since the key is still in the queue. The wait below delivers
        // it, and the change then starts the timer for one more render.
        QVERIFY(!controls(form).redrawTimer->isActive());
        // The direct call of redrawMap is not a tick, so the count of 1 is the render that the key
        // asked for.
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 1, kPatienceMs);
        QCOMPARE(controls(form).powerEdit->text(), QStringLiteral("0.15"));
        QCOMPARE(form.scenario().P, 0.15);
        QTest::qWait(600);
        QCOMPARE(program.ticks->count(), 1);
    }

    void eachHandlersEffect_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("action"); // "click", "click twice" or a key
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("expected");
        // Converts the literals as UTF-8, which the degree sign in some expectations needs.
        auto row = [](const char* name, const char* control, const char* action, const char* probe,
                      const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(control) << QString::fromUtf8(action)
                                << QString::fromUtf8(probe) << QString::fromUtf8(expected);
        };
        // A radio button is addressed as its group's name, a slash and its caption.
        row("433 MHz", "bandGroup/433 MHz", "click", "lambda", "0.693");
        row("27 MHz", "bandGroup/27 MHz", "click", "lambda", "11.1");
        row("40 MHz", "bandGroup/40 MHz", "click", "lambda", "7.5");
        row("25 km", "scaleGroup/25 km", "click", "metresPerPixel", "50");
        row("10 km", "scaleGroup/10 km", "click", "metresPerPixel", "20");
        // Without the ground there is no reflection, so the reflectivity controls are hidden. With
        // the isotropic antenna it is the tilt controls, because there is no direction left to
        // tilt.
        row("ground cleared", "groundCheckBox", "click", "visible", "tiltSlider tiltLabel");
        row("ground set again", "groundCheckBox", "click twice", "visible",
            "reflectivitySlider reflectivityLabel tiltSlider tiltLabel");
        row("isotropic checked", "isotropicCheckBox", "click", "visible",
            "reflectivitySlider reflectivityLabel");
        row("isotropic cleared again", "isotropicCheckBox", "click twice", "visible",
            "reflectivitySlider reflectivityLabel tiltSlider tiltLabel");
        row("echo only only schedules", "echoOnlyCheckBox", "click", "visible",
            "reflectivitySlider reflectivityLabel tiltSlider tiltLabel");
        // One step of 0.2 m above the 1.0 m of the start.
        row("height up", "heightSlider", "Up", "heightLabel", "1.2m");
        row("height to the bottom", "heightSlider", "End", "heightLabel", "0.0m");
        row("height to the top", "heightSlider", "Home", "heightLabel", "5.0m");
        row("reflectivity to the bottom", "reflectivitySlider", "End", "reflectivityLabel", "50%");
        // A page is two steps, so 100 % falls to 98 %.
        row("reflectivity down a page", "reflectivitySlider", "PgDown", "reflectivityLabel", "98%");
        // The slider cannot go further and the label stays the same, yet the test still expects a
        // redraw to be asked for.
        row("reflectivity up at the top end", "reflectivitySlider", "Up", "reflectivityLabel",
            "100%");
        // The scenario's tilt has changed but the label still has the text of the last render. The
        // test reads it before the next one.
        row("tilt waits for the render", "tiltSlider", "Right", "tiltLabel", "30°");
        row("power", "powerEdit", "2.5", "P", "2.5");
        row("power with a comma", "powerEdit", "2,5", "P", "2.5");
        // The first comma is the decimal sign. Reading stops at the second, which leaves 1.5.
        row("power with a second comma", "powerEdit", "1,5,3", "P", "1.5");
        row("power in mW", "powerEdit", "100mW", "P", "0.1");
        row("power in W with a blank", "powerEdit", "0,5 W", "P", "0.5");
        // The unit is not one of power and is dropped, so the number stays 100 and is not scaled.
        row("power in mV is read without the unit", "powerEdit", "100 mV", "P", "100");
        // A gain in dBi becomes a factor: 10^(2.15 / 10) = 1.64059, and 10 dBi in the next row is
        // a factor of 10. The capitals there show that case does not count.
        row("gain in dBi", "gainEdit", "2.15 dBi", "Gt", "1.64059");
        row("gain of 10 dBi", "gainEdit", "10 DBI", "Gt", "10");
        // An empty field is read as zero. That is a valid power, so the render succeeds and no
        // dialog comes.
        row("power emptied", "powerEdit", "", "P", "0");
        row("power 0.1x", "powerEdit", "0.1x", "P", "0.1");
        row("power pasted with a trailing blank", "powerEdit", "0.1 ", "P", "0.1");
        // The sign is kept even though the rest is cut off. With the positive gain of the start
        // this makes the render fail.
        row("power -3x keeps its sign", "powerEdit", "-3x", "P", "-3");
        row("gain", "gainEdit", "1e3", "Gt", "1000");
        row("gain negative: the render fails", "gainEdit", "-0.5", "Gt", "-0.5");
    }

    void eachHandlersEffect() {
        QFETCH(QString, control);
        QFETCH(QString, action);
        QFETCH(QString, probe);
        QFETCH(QString, expected);
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        QWidget* target = nullptr;
        // Searches by the name controlName gives, which covers the buttons inside groups too. A
        // misspelt row ends at the null check below.
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            if (tamvela::testing::controlName(widget) == control) {
                target = widget;
            }
        }
        QVERIFY(target != nullptr);
        // No redraw may be pending before the action, or the active timer checked afterwards would
        // prove nothing.
        QVERIFY(!controls(form).redrawTimer->isActive());

        if (action.startsWith(QLatin1String("click"))) {
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
            if (action == QLatin1String("click twice")) {
                QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(target)) {
            program.typeInto(edit, action);
            if (action.isEmpty()) {
                // With no text to type there is no key to replace the old contents; Delete empties
                // the field.
                QTest::keyClick(edit, Qt::Key_Delete);
            }
        } else {
            // A key named in the table has to be listed here. For an unlisted one value() gives a
            // default that presses no useful key.
            const QHash<QString, Qt::Key> keys{{"Up", Qt::Key_Up},
                                               {"Right", Qt::Key_Right},
                                               {"End", Qt::Key_End},
                                               {"Home", Qt::Key_Home},
                                               {"PgDown", Qt::Key_PageDown}};
            target->setFocus(Qt::TabFocusReason);
            QTest::keyClick(target, keys.value(action));
        }
        // Read before the redraw is awaited, so this is the immediate effect of the handler.
        // Labels that wait for the render still show their old text.
        QCOMPARE(observe(form, probe), expected);
        QVERIFY(controls(form).redrawTimer->isActive()); // every one of them asks for a redraw
        program.ticks->clear();
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 1, kPatienceMs);
        // The render fails when exactly one of power and gain is negative. Two negative values
        // would not count as failing, and zero is not negative.
        const bool failing = (form.scenario().P < 0) != (form.scenario().Gt < 0);
        // Checked after the render, because the dialog comes from the redraw and not from the
        // typing.
        QCOMPARE(program.dialogs.count(), failing ? 1 : 0);
        if (failing) {
            QVERIFY(program.dialogs.dialogs().first().text.startsWith(
                QStringLiteral("Ungültige Gleitkommaoperation.\n")));
        }
    }

    void theTiltLabelFollowsWithTheNextEvaluation() {
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        program.ticks->clear();
        controls(form).tiltSlider->setFocus(Qt::TabFocusReason);
        QTest::keyClick(controls(form).tiltSlider, Qt::Key_Right);
        QTest::keyClick(controls(form).tiltSlider, Qt::Key_Right);
        QCOMPARE(controls(form).tiltSlider->position(), 5);
        // The two keys took the slider from 3 to 5, but the label waits for the evaluation that
        // the render brings.
        QCOMPARE(controls(form).tiltLabel->text(), QStringLiteral("30°"));
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 1, kPatienceMs);
        QCOMPARE(controls(form).tiltLabel->text(), QStringLiteral("50°"));

        // The slider goes to 4. With the timer stopped, the label can only learn of the 40 degrees
        // from an evaluation for the cursor.
        QTest::keyClick(controls(form).tiltSlider, Qt::Key_Left);
        controls(form)
            .redrawTimer->stop(); // only the mouse may evaluate now, however slow the machine
        program.moveOverImage(QPoint(0, 100)); // column 0 leaves the labels alone
        QTRY_COMPARE_WITH_TIMEOUT(controls(form).distanceReadout->text(), QStringLiteral("R: 0m"),
                                  kPatienceMs);
        // The readout has been updated for column 0, at distance 0, and the label has still kept
        // its 50 degrees.
        QCOMPARE(controls(form).tiltLabel->text(), QStringLiteral("50°"));
        program.moveOverImage(QPoint(10, 100));
        QTRY_COMPARE_WITH_TIMEOUT(controls(form).distanceReadout->text(), QStringLiteral("R: 20m"),
                                  kPatienceMs);
        // Column 10 is 20 m away. This evaluation updates the tilt label without any redraw of the
        // map.
        QCOMPARE(controls(form).tiltLabel->text(), QStringLiteral("40°"));
    }

    void cursorReadout_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("dragged");    // the left button pressed over the image is held
        QTest::addColumn<QString>("voltage"); // empty: the model's value, rounded
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("height");
        // Rows are counted from below the image, so the top row is 300 x 2 = 600 m and the last
        // one, 299, is 2 m and not 0.
        QTest::newRow("top left") << QPoint(0, 0) << false << ""
                                  << "R: 0m"
                                  << "h: 600m";
        QTest::newRow("bottom left") << QPoint(0, 299) << false << ""
                                     << "R: 0m"
                                     << "h: 2m";
        QTest::newRow("middle") << QPoint(250, 150) << false << ""
                                << "R: 500m"
                                << "h: 300m";
        QTest::newRow("bottom right") << QPoint(499, 299) << false << ""
                                      << "R: 998m"
                                      << "h: 2m";
        // Outside the image the same formula simply goes on: x = -10 gives -20 m, and y = 310
        // gives (300 - 310) x 2 = -20 m.
        QTest::newRow("left of and below the image, dragging") << QPoint(-10, 310) << true << ""
                                                               << "R: -20m"
                                                               << "h: -20m";
        QTest::newRow("above the image, dragging") << QPoint(100, -50) << true << ""
                                                   << "R: 200m"
                                                   << "h: 700m";
    }

    void cursorReadout() {
        QFETCH(QPoint, at);
        QFETCH(bool, dragged);
        QFETCH(QString, voltage);
        QFETCH(QString, distance);
        QFETCH(QString, height);
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        QWindow* window = form.windowHandle();
        if (dragged) {
            // A widget keeps receiving mouse moves outside its area only while a button pressed on
            // it is held, so the press goes inside the image before the pointer leaves it.
            QTest::mousePress(window, Qt::LeftButton, {},
                              controls(form).map->mapTo(&form, QPoint(20, 20)));
        }
        program.moveOverImage(at);
        // The mouse event passes through the event loop, so the first label is waited for. The
        // other two must then be up to date as well.
        QTRY_COMPARE_WITH_TIMEOUT(controls(form).distanceReadout->text(), distance, kPatienceMs);
        QCOMPARE(controls(form).heightReadout->text(), height);
        if (voltage.isEmpty()) {
            // The integers handed to the model are the same metres that the labels show, so the
            // voltage is checked for exactly the named point.
            const int a = at.x() * form.metresPerPixel();
            const int b = (300 - at.y()) * form.metresPerPixel();
            voltage = readout(pointVoltage(form.scenario(), a, b));
        }
        QCOMPARE(controls(form).voltageReadout->text(), voltage);
        if (dragged) {
            // Releases the button, so that the next row does not start in the middle of a drag.
            QTest::mouseRelease(window, Qt::LeftButton, {}, controls(form).map->mapTo(&form, at));
        }
        // Label sizes follow the readout texts, keeping their corners.
        QCOMPARE(controls(form).distanceReadout->pos(), QPoint(6, 20));
        // The label is as wide as its text and grows to the right from its fixed corner.
        QCOMPARE(controls(form).distanceReadout->width(),
                 QFontMetrics(controls(form).distanceReadout->font()).horizontalAdvance(distance));
    }

    void theReadoutIsPaintedAtOnce() {
        // The readout follows the mouse even while events pile up: the handler has the three
        // labels painted before it returns, not at the event loop's next turn.
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        QTest::qWait(100); // let the window's own repaints finish
        PaintCounter painted;
        for (QWidget* label : {static_cast<QWidget*>(controls(form).voltageReadout),
                               static_cast<QWidget*>(controls(form).distanceReadout),
                               static_cast<QWidget*>(controls(form).heightReadout)}) {
            label->installEventFilter(&painted);
        }
        // The signal calls its handler directly, and no events are processed before the count.
        // Paints counted here therefore happened inside the handler.
        emit controls(form).map->pointerMoved(QPoint(250, 150));
        QCOMPARE(controls(form).distanceReadout->text(), QStringLiteral("R: 500m"));
        QCOMPARE(painted.widgets.size(), 3);
    }

    void readoutAtAnotherScale() {
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        // Button 2 is the 25 km range with 50 m for each pixel, so the point (250, 150) is now
        // 12500 m away and 7500 m up.
        QTest::mouseClick(controls(form).scaleGroup->button(2), Qt::LeftButton, {}, QPoint(5, 5));
        program.moveOverImage(QPoint(250, 150));
        QTRY_COMPARE_WITH_TIMEOUT(controls(form).distanceReadout->text(),
                                  QStringLiteral("R: 12500m"), kPatienceMs);
        QCOMPARE(controls(form).heightReadout->text(), QStringLiteral("h: 7500m"));
        QCOMPARE(controls(form).voltageReadout->text(),
                 readout(pointVoltage(form.scenario(), 12500, 7500)));
    }

    void theReadoutAfterABandClick() {
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        program.moveOverImage(QPoint(50, 295)); // 100 m, 10 m
        QTRY_COMPARE_WITH_TIMEOUT(controls(form).heightReadout->text(), QStringLiteral("h: 10m"),
                                  kPatienceMs);
        const QString at35 = controls(form).voltageReadout->text();
        program.ticks->clear();
        QRadioButton* band433 = controls(form).bandGroup->button(3);
        // The pointer really leaves the map for the button, as a user's would. The readout must
        // still go on naming the point at 100 m and 10 m.
        QTest::mouseMove(band433);
        QTest::mouseClick(band433, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 1, kPatienceMs);
        QCOMPARE(form.scenario().lambda, 0.693);
        const QString at433 = readout(pointVoltage(form.scenario(), 100, 10));
        // The two bands have to differ at this point, or a readout left over from 35 MHz would
        // pass.
        QVERIFY(at433 != at35);
        QCOMPARE(controls(form).voltageReadout->text(), at433);
        QCOMPARE(controls(form).distanceReadout->text(), QStringLiteral("R: 100m"));
        QCOMPARE(controls(form).heightReadout->text(), QStringLiteral("h: 10m"));
    }

    void theWindowSaysWhenTheMapSamplesThePattern_data() {
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("sampled");
        // The rule is more than a comparison of wavelength and pixel. In the last row a pixel
        // spans 50 m against a wavelength of 11.1 m, and the pattern still counts as resolved.
        QTest::newRow("the start: 35 MHz, 1 km") << 1 << 0 << false;
        QTest::newRow("433 MHz, 1 km") << 3 << 0 << true;
        QTest::newRow("27 MHz, 25 km") << 0 << 2 << false;
    }

    void theWindowSaysWhenTheMapSamplesThePattern() {
        QFETCH(int, band);
        QFETCH(int, scale);
        QFETCH(bool, sampled);
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        auto* note = form.findChild<Label*>(QStringLiteral("samplingNote"));
        QVERIFY(note != nullptr);
        QVERIFY(!note->isVisible()); // the start window shows none
        program.ticks->clear();
        // The first row clicks what is already selected, so no redraw is due, and waiting for one
        // would run into the time limit.
        const bool changed = band != controls(form).bandGroup->itemIndex() ||
                             scale != controls(form).scaleGroup->itemIndex();
        controls(form).bandGroup->button(band)->click();
        controls(form).scaleGroup->button(scale)->click();
        // At least one tick, not exactly one: on a slow machine the two clicks can fall into
        // separate redraws. isCurrent() makes sure the map belongs to the last of them.
        QTRY_VERIFY_WITH_TIMEOUT(program.ticks->count() >= (changed ? 1 : 0) &&
                                     controls(form).map->isCurrent(),
                                 kPatienceMs);
        // The rule of the figure's caption, for the settings shown.
        QCOMPARE(note->isVisible(), mapSamplesInterference(form.figureSettings()));
        // The line above ties the note to the caption's rule, and this one ties the rule to the
        // table, so a change that moved both together would still be noticed.
        QCOMPARE(note->isVisible(), sampled);
        // Said once, above the map: a hint would cover the map wherever the pointer rests.
        QCOMPARE(controls(form).map->toolTip(), QString());
        if (sampled) {
            QVERIFY(note->text().startsWith(QStringLiteral("Interferenzmuster feiner als zwei")));
            // Someone who cannot see the note above the map hears it with the map's description.
            QVERIFY(controls(form).map->accessibleDescription().contains(note->text()));
            // Above the map, where the window has nothing else.
            const QRect room(48, 0, 500, 31); // clear of the focus frame at 31
            QVERIFY2(room.contains(note->geometry()),
                     qPrintable(note->text() + QStringLiteral(" at %1, %2, %3 x %4")
                                                   .arg(note->x())
                                                   .arg(note->y())
                                                   .arg(note->width())
                                                   .arg(note->height())));
        }
    }

    // The expected lists follow one pattern: the user's own choice if there is one, otherwise what
    // the session offers, and minimal at the end as the last resort.
    void platformChoice_data() {
        QTest::addColumn<QString>("requested"); // QT_QPA_PLATFORM
        QTest::addColumn<bool>("display");
        QTest::addColumn<bool>("waylandDisplay");
        QTest::addColumn<QString>("sessionType"); // XDG_SESSION_TYPE
        QTest::addColumn<QString>("plugins");
        QTest::newRow("X only") << "" << true << false << ""
                                << "xcb;minimal";
        QTest::newRow("X only, an X session") << "" << true << false << "x11"
                                              << "xcb;minimal";
        QTest::newRow("Wayland only") << "" << false << true << ""
                                      << "wayland;xcb;minimal";
        // XWayland sets a display as well, so a display alone does not mean an X session. Without
        // a session type Wayland is preferred.
        QTest::newRow("Wayland with XWayland: Wayland first") << "" << true << true << ""
                                                              << "wayland;xcb;minimal";
        QTest::newRow("a Wayland session with XWayland") << "" << true << true << "wayland"
                                                         << "wayland;xcb;minimal";
        // Here the session type decides and puts X first; Wayland remains in the list as the
        // second try.
        QTest::newRow("an X session that also sees a compositor: X first")
            << "" << true << true << "x11"
            << "xcb;wayland;minimal";
        // xcb is listed even when no display was found.
        QTest::newRow("nothing set") << "" << false << false << ""
                                     << "xcb;minimal";
        // A requested platform replaces the detected ones altogether: xcb is not added, although a
        // display is there. Only minimal follows.
        QTest::newRow("the user's choice comes first") << "wayland" << true << true << ""
                                                       << "wayland;minimal";
        QTest::newRow("the user's choice of X on a Wayland session")
            << "xcb" << true << true << "wayland"
            << "xcb;minimal";
        QTest::newRow("the user's own list") << "offscreen;xcb" << false << false << ""
                                             << "offscreen;xcb;minimal";
    }

    void platformChoice() {
        QFETCH(QString, requested);
        QFETCH(bool, display);
        QFETCH(bool, waylandDisplay);
        QFETCH(QString, sessionType);
        QFETCH(QString, plugins);
        // The settings are passed as arguments and not read from the environment, so the rows do
        // not depend on the session that runs the test.
        QCOMPARE(platformPluginList(requested, display, waylandDisplay, sessionType), plugins);
    }

    void closingStopsAPendingRedraw() {
        Program program;
        QVERIFY(QTest::qWaitForWindowActive(program.form.get()));
        // A slow machine may have rendered the first map while the window opened: ask again,
        // so that a redraw is surely pending when the window closes.
        program.form->scheduleRedraw();
        const qsizetype ticksBefore = program.ticks->count();
        // A QImage keeps its contents when the map later draws another one, so this copy can show
        // whether the picture changed after closing.
        const QImage shown = controls(*program.form).map->picture();
        QVERIFY(program.form->close());
        QVERIFY(!controls(*program.form).redrawTimer->isActive());
        // Leaves time for a redraw that had survived the closing to arrive and be counted.
        QTest::qWait(500);
        QCOMPARE(program.ticks->count(), ticksBefore);
        QCOMPARE(controls(*program.form).map->picture(), shown);
    }

    void closingEndsEverything() {
        Program program;
        QVERIFY(QTest::qWaitForWindowActive(program.form.get()));
        program.form->scheduleRedraw(); // a render pending, however long the window took to open
        const qsizetype ticksBefore = program.ticks->count();
        // From here on the form pointer is null and its controls are gone. Only the spy and the
        // dialog watcher, which belong to the Program, may still be asked.
        program.form.reset(); // the controls and the timer go with the window
        QTest::qWait(500);
        // A timer that fired on the destroyed window, or a failure on the way out, would show up
        // as a dialog or another tick.
        QCOMPARE(program.dialogs.count(), 0);
        QCOMPARE(program.ticks->count(), ticksBefore);
    }
};

int main(int argc, char** argv) {
    return tamvela::testing::runWindowTest<TestProgram>(argc, argv);
}

#include "tst_program.moc"
