// What the fields read and what the window shows when the settings fail: units and misread
// text in the fields, too large a number, and the model's errors end to end, driven by real
// key and mouse events.
#include "figure/figure_settings.h"
#include "map/colour_rule.h"
#include "map/label_texts.h"
#include "model/checked_math.h"
#include "model/point_voltage.h"
#include "program_fixture.h"
#include "window/mainwindow.h"
#include "window/startup/program.h"
#include "window/widgets/label.h"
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

// Each case starts its own Program, waits for it to settle, puts text into the power and gain
// fields and follows it to the scenario, the redraw, the error box and the marks on the fields. A
// changed text is read at once, so scenario and misread marks are compared straight after typing.
// The map and the boxes come later, through the redraw timer or a pointer move, so those checks
// poll for up to kPatienceMs. Slots ending in _data supply the rows for the slot of the same name.
class TestFieldsErrors : public QObject {
    Q_OBJECT

private slots:
    // Types the number one key at a time, because each prefix is a setting of its own and has to
    // reach the scenario before the next key arrives.
    void typingAnOverflowIntoEditP() {
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        DialogWatcher& watcher = program.dialogs;
        QLineEdit* const power = controls(form).powerEdit;
        power->setFocus(Qt::TabFocusReason);
        power->selectAll();
        // The power after each key: "1" gives 1, "1e" still gives 1 because the exponent has no
        // digits yet, "1e4" gives 10000 and "1e40" gives 1e40.
        const QList<double> values{1, 1, 10000, 1e40};
        const QString keys = QStringLiteral("1e40");
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QTest::keyClick(power, keys.at(i).toLatin1());
            QCOMPARE(form.scenario().P, values.at(i));
            // The running timer shows that the redraw is still pending, so the value compared
            // above came from reading the text and not from drawing a map.
            QVERIFY(controls(form).redrawTimer->isActive());
        }
        // The next key, before the redraw: the field says why at once, no box yet.
        QTest::keyClick(power, '0');
        QCOMPARE(watcher.count(), 0);
        // 1e400 is beyond the largest double, about 1.8e308, so the scenario keeps 1e40, the last
        // power that could be read, while the field keeps the text as typed.
        QCOMPARE(form.scenario().P, 1e40);
        QCOMPARE(power->text(), QStringLiteral("1e400"));
        QVERIFY(form.settingsFailed());
        QCOMPARE(power->accessibleDescription(), QStringLiteral("Leistung 1e400: zu groß."));
        // Once typing has paused, one box tells it, and the field keeps the keyboard.
        QTRY_COMPARE_WITH_TIMEOUT(watcher.count(), 1, kPatienceMs);
        QCOMPARE(watcher.dialogs().first().text,
                 QStringLiteral("Gleitkommaüberlauf.\nLeistung 1e400: zu groß."));
        // A modal box would block the window, and the user could not go on correcting the number
        // while it is open.
        QVERIFY(!watcher.dialogs().first().modal);
        // The offscreen platform activates every window it shows, so that the box leaves the
        // keyboard alone is checked on a real X server; here: the window's focus stayed in the
        // field.
        QCOMPARE(form.focusWidget(), power);
        // Backspace takes away the last 0, which turns 1e400 back into 1e40, a number that fits a
        // double.
        QTest::keyClick(power, Qt::Key_Backspace);
        QCOMPARE(power->text(), QStringLiteral("1e40"));
        QCOMPARE(form.scenario().P, 1e40);
    }

    // Lets the power fail in the model, then replaces the text while redraws are held off, so that
    // the marks can only have gone through the change of text itself.
    void marksDescribeTheFieldsAsTheyAreNow() {
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        QLineEdit* const power = controls(form).powerEdit;
        // -1 is a readable number, so the field accepts it and the scenario takes it; the
        // complaint concerns the value, which is why the description quotes it with its unit.
        program.typeInto(power, QStringLiteral("-1"));
        QTRY_COMPARE_WITH_TIMEOUT(program.dialogs.count(), 1, kPatienceMs);
        QCOMPARE(power->accessibleDescription(),
                 QStringLiteral("Leistung -1 W: die Leistung muss 0 oder mehr sein."));
        // Typed over, before any redraw: the field no longer holds the value that failed.
        controls(form).redrawTimer->stop();
        // An hour in milliseconds: a timer started by the next change of text cannot fire while
        // this case runs.
        controls(form).redrawTimer->setInterval(60 * 60 * 1000);
        power->setText(QStringLiteral("0.2"));
        // QString() compares equal to an empty string in Qt, so this asks for no description at
        // all.
        QCOMPARE(power->accessibleDescription(), QString());
        // The field's usual hint may stay in the tooltip; only the value that failed must be gone
        // from it.
        QVERIFY(!power->toolTip().contains(QStringLiteral("-1")));
        QCOMPARE(power->palette().color(QPalette::Text),
                 QApplication::palette().color(QPalette::Text));
    }

    // Each 1e300 fits a double, but together they give a voltage too high to show, so both fields
    // are marked. Once the power fails for a reason of its own, the gain must lose its mark.
    void aFieldThatFailedWithTheOtherIsFreedWhenTheOtherChanges() {
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        QLineEdit* const power = controls(form).powerEdit;
        QLineEdit* const gain = controls(form).gainEdit;
        program.typeInto(gain, QStringLiteral("1e300"));
        program.typeInto(power, QStringLiteral("1e300"));
        QTRY_COMPARE_WITH_TIMEOUT(program.dialogs.count(), 1, kPatienceMs);
        const QColor red(255, 0, 0);
        QCOMPARE(gain->palette().color(QPalette::Text), red);
        // Only the product was too large: with another power the gain is not the cause.
        controls(form).redrawTimer->setInterval(60 * 60 * 1000);
        // Set in one change, the text goes straight to 1e400, which no double holds. The power is
        // then marked from its own text, without a redraw, and the old joint failure no longer
        // applies.
        power->setText(QStringLiteral("1e400"));
        QCOMPARE(power->palette().color(QPalette::Text), red);
        QCOMPARE(gain->palette().color(QPalette::Text),
                 QApplication::palette().color(QPalette::Text));
        QCOMPARE(gain->accessibleDescription(), QString());
    }

    // A row's description is what the field reports when it could use only part of its text: the
    // value it took instead. Where the whole text was understood, the field must look untouched.
    void aMisreadFieldShowsInRed_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("description"); // empty: read whole, not marked
        QTest::newRow("power read whole") << "powerEdit"
                                          << "0.5"
                                          << "";
        // The number is taken up to the stray letter, so 0.1 counts and the x is reported by
        // showing the value without it.
        QTest::newRow("power with a stray letter") << "powerEdit"
                                                   << "0.1x"
                                                   << "gelesen als 0.1 W";
        // mV is no unit of power, so it is dropped and the bare number counts as watts: 100 W, a
        // thousand times what the mW row below gives.
        QTest::newRow("power in mV") << "powerEdit"
                                     << "100 mV"
                                     << "gelesen als 100 W";
        QTest::newRow("power in mW") << "powerEdit"
                                     << "100mW"
                                     << "";
        // The first comma is taken as the decimal point and the second ends the number, which
        // leaves 1.5 of "1,5,3".
        QTest::newRow("power with two commas") << "powerEdit"
                                               << "1,5,3"
                                               << "gelesen als 1.5 W";
        QTest::newRow("gain in dBi") << "gainEdit"
                                     << "2.15 dBi"
                                     << "";
        QTest::newRow("gain in dB") << "gainEdit"
                                    << "2.15 dB"
                                    << "";
        QTest::newRow("gain in dBd") << "gainEdit"
                                     << "0 dBd"
                                     << "";
        // dBm is a unit of power, so on the gain it is not understood; the bare 3 is used as a
        // plain factor, and the description names no unit.
        QTest::newRow("gain in dBm") << "gainEdit"
                                     << "3 dBm"
                                     << "gelesen als 3";
        QTest::newRow("power in dBm") << "powerEdit"
                                      << "20 dBm"
                                      << "";
        // Of the two decibel units of power tried here only dBm is understood. With dBW the number
        // is taken as plain watts, so 20 dBW counts as 20 W and the field must say so.
        QTest::newRow("power in dBW") << "powerEdit"
                                      << "20 dBW"
                                      << "gelesen als 20 W";
        // An emptied field still yields a value, 0, and is marked so that the user sees which one
        // is in use.
        QTest::newRow("gain emptied") << "gainEdit"
                                      << ""
                                      << "gelesen als 0";
    }

    // Runs each row through a full round: mark the field, compare colour, description and tooltip,
    // then type a sound number and expect every trace of the mark to be gone.
    void aMisreadFieldShowsInRed() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, description);
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        auto* edit = form.findChild<QLineEdit*>(field);
        QVERIFY(edit != nullptr);
        const QColor normal = edit->palette().color(QPalette::Text);
        // If the normal text were already red, the colour checks below could not tell a marked
        // field from an unmarked one.
        QVERIFY(normal != QColor(255, 0, 0));
        program.typeInto(edit, text);
        // An empty text has no characters to type, so a press of Delete empties the field instead.
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
        }
        // There is no waiting here: the mark has to be in place as soon as the last key is
        // handled, before any redraw.
        QCOMPARE(edit->accessibleDescription(), description);
        QCOMPARE(edit->palette().color(QPalette::Text),
                 description.isEmpty() ? normal : QColor(255, 0, 0));
        // A sighted user reads the same in the field's hint.
        const QString hint = hintOf(field);
        QCOMPARE(edit->toolTip(),
                 description.isEmpty() ? hint : hint + QLatin1Char('\n') + description);
        // Mended, it looks as it always did.
        program.typeInto(edit, QStringLiteral("0.3"));
        QCOMPARE(edit->palette().color(QPalette::Text), normal);
        QCOMPARE(edit->accessibleDescription(), QString());
        QCOMPARE(edit->toolTip(), hint);
        // Qt sets this attribute on a widget that has a palette of its own. An equal colour would
        // not prove that it is cleared, and with it set the field could stop following the
        // application's palette.
        QVERIFY(!edit->testAttribute(Qt::WA_SetPalette));
    }

    void unitsReachTheModel_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // 20 dBm is 10^(20/10) = 100 mW, and the scenario holds the power in watts, so 0.1.
        QTest::newRow("20 dBm is 100 mW") << "powerEdit"
                                          << "20 dBm" << 0.1;
        // A plain dB is taken as dBi, and the scenario holds the gain as a factor: 10^(3/10) is
        // about 1.995.
        QTest::newRow("3 dB is dBi") << "gainEdit"
                                     << "3 dB" << 1.9952623149688795;
        // dBd counts from a dipole, which has 2.15 dBi itself, so 0 dBd becomes 10^(2.15/10),
        // about 1.641.
        QTest::newRow("0 dBd is 2.15 dBi") << "gainEdit"
                                           << "0 dBd" << 1.6405897731995393;
    }

    void unitsReachTheModel() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(double, value);
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        auto* edit = form.findChild<QLineEdit*>(field);
        program.typeInto(edit, text);
        // QCOMPARE allows doubles a small relative difference, so the last bits of the power of
        // ten do not matter. That tolerance is no help around an expected 0, which no row here
        // uses.
        QCOMPARE(field == QLatin1String("powerEdit") ? form.scenario().P : form.scenario().Gt,
                 value);
    }

    void aFieldLeftShowsItsTextFromTheStart_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("power") << "powerEdit"
                               << "250 mW";
        QTest::newRow("gain") << "gainEdit"
                              << "2,15 dBi";
    }

    // Typing leaves the cursor behind the last character. Leaving the field with Tab must move it
    // to position 0, so that a text longer than the field shows its beginning, where the number
    // stands.
    void aFieldLeftShowsItsTextFromTheStart() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        auto* edit = form.findChild<QLineEdit*>(field);
        program.typeInto(edit, text);
        QCOMPARE(edit->cursorPosition(), text.size());
        // An error box or a menu takes the focus only for a while: typing goes on at the end.
        for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
            // The event is sent by hand with the reason under test, so the field sees a loss of
            // focus while the real keyboard focus stays where it is.
            QFocusEvent away(QEvent::FocusOut, reason);
            QApplication::sendEvent(edit, &away);
            QCOMPARE(edit->cursorPosition(), text.size());
        }
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(!edit->hasFocus());
        QCOMPARE(edit->cursorPosition(), 0);
        // The text itself stays as typed: leaving the field does not rewrite "2,15 dBi" into
        // another form of the number.
        QCOMPARE(edit->text(), text);
    }

    // Two calculations use the power, the redraw of the map and the voltage under the pointer. The
    // flag picks which of them meets the bad value first; the number of boxes must be the same
    // either way.
    void anEvaluationErrorShowsOncePerSetting_data() {
        QTest::addColumn<bool>("moveBeforeTheRedraw");
        QTest::newRow("the redraw fails first") << false;
        QTest::newRow("the readout fails first") << true;
    }

    // Counts the boxes through a series of failures: -1 gives one, further pointer moves and
    // another changed setting add none, and -2 gives the second.
    void anEvaluationErrorShowsOncePerSetting() {
        QFETCH(bool, moveBeforeTheRedraw);
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        program.moveOverImage(QPoint(250, 150));
        QTRY_COMPARE_WITH_TIMEOUT(controls(form).distanceReadout->text(), QStringLiteral("R: 500m"),
                                  kPatienceMs);
        // Kept from the sound settings to show further down that a voltage really stood there,
        // since otherwise finding kNoVoltage later would prove nothing.
        const QString voltage = controls(form).voltageReadout->text();
        DialogWatcher& watcher = program.dialogs;
        // Counting starts afresh here, so the waits below for 1 and 2 mean redraws caused by this
        // case and not those of starting up.
        program.ticks->clear();
        program.typeInto(controls(form).powerEdit, QStringLiteral("-1"));
        // This move comes before the timer has fired, so the readout evaluates the negative power
        // ahead of the redraw.
        if (moveBeforeTheRedraw) {
            program.moveOverImage(QPoint(100, 100));
        }
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 1, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(watcher.count(), 1, kPatienceMs);
        for (int i = 0; i < 5; ++i) {
            // The last of the five moves ends at x = 240, and at 2 m per pixel that is the 480 m
            // expected below.
            program.moveOverImage(QPoint(200 + 10 * i, 100));
        }
        // A box that must not appear cannot be polled for, so this gives a late one 300 ms to show
        // up before the count is taken.
        QTest::qWait(300);
        QCOMPARE(watcher.count(), 1);
        QCOMPARE(watcher.dialogs().first().text, kNegativePowerBox);
        // The readout follows the pointer but shows no voltage of settings that have none.
        QCOMPARE(controls(form).voltageReadout->text(), kNoVoltage);
        QCOMPARE(controls(form).distanceReadout->text(), QStringLiteral("R: 480m"));
        QVERIFY(voltage != kNoVoltage);

        // Another change of a setting, the cause unchanged: no box again; a new cause has one.
        QTest::mouseClick(controls(form).echoOnlyCheckBox, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 2, kPatienceMs);
        program.moveOverImage(QPoint(300, 100));
        QTest::qWait(300);
        QCOMPARE(watcher.count(), 1);
        // The rule broken is the same as with -1, but the value differs, and that is enough to
        // count as a new cause with a box of its own.
        program.typeInto(controls(form).powerEdit, QStringLiteral("-2"));
        QTRY_COMPARE_WITH_TIMEOUT(watcher.count(), 2, kPatienceMs);
        QVERIFY(watcher.dialogs().last().text.contains(QStringLiteral("Leistung -2 W")));
    }

    // Distance and height follow from the pointer's position alone, so they must stay right while
    // the voltage cannot be calculated. The redraw is kept out, which leaves the readout as the
    // only place that can fail.
    void aFailingReadoutLeavesTheLabels() {
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        program.moveOverImage(QPoint(250, 150));
        QTRY_COMPARE_WITH_TIMEOUT(controls(form).distanceReadout->text(), QStringLiteral("R: 500m"),
                                  kPatienceMs);
        const QString voltage = controls(form).voltageReadout->text();
        DialogWatcher& watcher = program.dialogs;
        controls(form).powerEdit->setText(QStringLiteral("-1"));
        // The change of text starts the timer, so it has to be stopped after setText and before
        // the waits below let events run.
        controls(form).redrawTimer->stop(); // only the readout is to fail here
        program.moveOverImage(QPoint(300, 100));
        QTRY_COMPARE_WITH_TIMEOUT(watcher.count(), 1, kPatienceMs);
        QCOMPARE(watcher.dialogs().first().text, kNegativePowerBox);
        QVERIFY(voltage != kNoVoltage);
        QCOMPARE(controls(form).voltageReadout->text(), kNoVoltage);
        QCOMPARE(controls(form).distanceReadout->text(), QStringLiteral("R: 600m"));
        // 400 m at 2 m per pixel is 200 pixels above the bottom edge of the map, which is where y
        // = 100 lies.
        QCOMPARE(controls(form).heightReadout->text(), QStringLiteral("h: 400m"));
        // No redraw has run since the change, so here the map has lost its current state without a
        // failed drawing.
        QVERIFY(!controls(form).map->isCurrent());
        // The left edge is distance 0. The settings fail there as well, so the voltage stays blank
        // and the known cause brings no second box.
        program.moveOverImage(QPoint(0, 100));
        QTRY_COMPARE_WITH_TIMEOUT(controls(form).distanceReadout->text(), QStringLiteral("R: 0m"),
                                  kPatienceMs);
        QCOMPARE(controls(form).voltageReadout->text(), kNoVoltage);
        QCOMPARE(watcher.count(), 1);
    }

    // Follows one failure through three redraws: the first fails and greys the map, the second
    // fails for the same cause at another scale, and the third succeeds and clears everything. The
    // tick counts 1, 2 and 3 keep these stages apart.
    void aFailingRenderEndToEnd() {
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        // A deep copy holds the old pixels, whatever the map later does with its own picture.
        const QImage before = controls(form).map->picture().copy();
        DialogWatcher& watcher = program.dialogs;
        program.ticks->clear();
        program.typeInto(controls(form).powerEdit, QStringLiteral("-1"));
        QCOMPARE(form.scenario().P, -1.0);
        QTRY_COMPARE_WITH_TIMEOUT(watcher.count(), 1, kPatienceMs);
        QCOMPARE(watcher.dialogs().first().text, kNegativePowerBox);
        QCOMPARE(program.ticks->count(), 1);
        QCOMPARE(controls(form).map->picture(), before);
        QCOMPARE(controls(form).distanceAxisLabel->text(), QStringLiteral("1000 m"));
        // A failed redraw is not repeated by itself; the next attempt has to wait for a change of
        // a setting.
        QVERIFY(!controls(form).redrawTimer->isActive());
        // Shown as failed: the old map greyed, the field that causes it red, and why.
        QVERIFY(!controls(form).map->isCurrent());
        // picture() still returns the last complete map in colour, while shownPicture() is what
        // the user sees, here the greyed form of it.
        QVERIFY(isGreyed(controls(form).map->shownPicture(), before));
        QLineEdit* const power = controls(form).powerEdit;
        QCOMPARE(power->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(power->accessibleDescription(),
                 QStringLiteral("Leistung -1 W: die Leistung muss 0 oder mehr sein."));
        QVERIFY(power->toolTip().endsWith(power->accessibleDescription()));
        // The gain has no part in this failure, so it must keep the application's colour.
        QCOMPARE(controls(form).gainEdit->palette().color(QPalette::Text),
                 QApplication::palette().color(QPalette::Text));

        // The next change of a control tries again, and fails again, for the same cause, so
        // without a second box; the map and its labels stay those of the last complete map,
        // and the readout names its points.
        QTest::mouseClick(controls(form).scaleGroup->button(1), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 2, kPatienceMs);
        QCOMPARE(watcher.count(), 1);
        QCOMPARE(controls(form).map->picture(), before);
        // The other scale is chosen but not drawn, so the axis keeps the 1000 m of the map on show
        // until one at the new scale is complete.
        QCOMPARE(controls(form).distanceAxisLabel->text(), QStringLiteral("1000 m"));
        QVERIFY(!controls(form).map->isCurrent());
        // x = 250 has to read 500 m, by the 2 m per pixel of the map still shown and not by the
        // scale just chosen.
        program.moveOverImage(QPoint(250, 150));
        QTRY_COMPARE_WITH_TIMEOUT(controls(form).distanceReadout->text(), QStringLiteral("R: 500m"),
                                  kPatienceMs);
        QCOMPARE(controls(form).voltageReadout->text(), kNoVoltage);
        QCOMPARE(watcher.count(), 1);

        // With a sound power the map comes back, current and in colour.
        program.typeInto(power, QStringLiteral("0.1"));
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 3, kPatienceMs);
        QCOMPARE(watcher.count(), 1);
        QVERIFY(controls(form).map->picture() != before); // 10 km now
        QVERIFY(controls(form).map->isCurrent());
        QCOMPARE(controls(form).map->shownPicture(), controls(form).map->picture());
        QCOMPARE(controls(form).distanceAxisLabel->text(), QStringLiteral("10000 m"));
        QCOMPARE(power->palette().color(QPalette::Text),
                 QApplication::palette().color(QPalette::Text));
        QCOMPARE(power->accessibleDescription(), QString());
        // The pointer has not moved since the last check, so the redraw itself must refresh the
        // readout: the same 250 pixels are now 5000 m at 20 m per pixel.
        QCOMPARE(controls(form).distanceReadout->text(), QStringLiteral("R: 5000m"));
        QVERIFY(controls(form).voltageReadout->text().endsWith(QStringLiteral(" uV")));
    }

    // Each row gives the two texts, the whole message and which fields turn red. A number that
    // could be read is quoted as a value, such as 1e+300 W; one that could not is quoted as typed,
    // such as 1e400.
    void theErrorBoxNamesTheCause_data() {
        QTest::addColumn<QString>("power");
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("powerRed");
        QTest::addColumn<bool>("gainRed");
        QTest::newRow("negative gain")
            << "0.1"
            << "-0.3"
            << "Ungültige Gleitkommaoperation.\nGewinn -0.3: der Gewinn muss 0 oder mehr sein."
            << false << true;
        QTest::newRow("a gain beyond a double")
            << "0.1"
            << "1e400"
            << "Gleitkommaüberlauf.\nGewinn 1e400: zu groß." << false << true;
        // The 4000 fits a double, but its conversion does not: 4000 dBm is 10^400 mW, or 1e397 W.
        // The message therefore quotes the text with its unit.
        QTest::newRow("a power in dBm beyond a double")
            << "4000 dBm"
            << "0.3"
            << "Gleitkommaüberlauf.\nLeistung 4000 dBm: zu groß." << true << false;
        // Either value would be accepted by itself, so the message names both and both fields turn
        // red. The voltage is still a number here, only too high for the map to show.
        QTest::newRow("power and gain beyond the map's colours")
            << "1e300"
            << "1e300"
            << "Ungültige Gleitkommaoperation.\nLeistung 1e+300 W, Gewinn 1e+300: die Spannung "
               "ist zu hoch, um sie zu zeigen."
            << true << true;
        // With 1e308 in both fields the voltage itself no longer fits a double, hence the message
        // about overflow instead of the one about showing it.
        QTest::newRow("power and gain beyond any voltage")
            << "1e308"
            << "1e308"
            << "Gleitkommaüberlauf.\nLeistung 1e+308 W, Gewinn 1e+308: die Spannung übersteigt "
               "jede Zahl."
            << true << true;
    }

    // Enters a pair of texts, checks message and marks, then restores sound values and expects the
    // first map back.
    void theErrorBoxNamesTheCause() {
        QFETCH(QString, power);
        QFETCH(QString, gain);
        QFETCH(QString, text);
        QFETCH(bool, powerRed);
        QFETCH(bool, gainRed);
        Program program;
        QVERIFY(program.settle());
        MainWindow& form = *program.form;
        const QImage before = controls(form).map->picture().copy();
        // Pasted, each in one piece: typed, "1e40" on the way to "1e400" would fail a map first.
        for (const auto& [edit, typed] : {std::pair{controls(form).powerEdit, power},
                                          std::pair{controls(form).gainEdit, gain}}) {
            edit->setFocus(Qt::TabFocusReason);
            edit->selectAll();
            // With everything selected, insert() replaces the old text in a single change, so no
            // half-typed number is ever read.
            edit->insert(typed);
        }
        QTRY_VERIFY_WITH_TIMEOUT(program.dialogs.count() >= 1, kPatienceMs);
        QCOMPARE(program.dialogs.dialogs().last().text, text);
        QVERIFY(form.settingsFailed());
        // A text that cannot be read fails before the redraw, so the pending one has to run out
        // before the state of the map is judged.
        QTRY_VERIFY_WITH_TIMEOUT(!controls(form).redrawTimer->isActive(), kPatienceMs);
        QVERIFY(isGreyed(controls(form).map->shownPicture(), controls(form).map->picture()));
        const QColor red(255, 0, 0);
        QCOMPARE(controls(form).powerEdit->palette().color(QPalette::Text) == red, powerRed);
        QCOMPARE(controls(form).gainEdit->palette().color(QPalette::Text) == red, gainRed);
        // Mended, everything is current again.
        program.typeInto(controls(form).powerEdit, QStringLiteral("0.1"));
        program.typeInto(controls(form).gainEdit, QStringLiteral("0.3"));
        // After the power is mended the gain may still be the bad one, so the wait asks for both:
        // no failure left and a current map.
        QTRY_VERIFY_WITH_TIMEOUT(!form.settingsFailed() && controls(form).map->isCurrent(),
                                 kPatienceMs);
        // 0.1 W and a gain of 0.3 give the map the window started with, so the pictures must agree
        // pixel for pixel.
        QTRY_COMPARE_WITH_TIMEOUT(controls(form).map->picture(), before, kPatienceMs);
        QCOMPARE(controls(form).powerEdit->palette().color(QPalette::Text) == red, false);
        QCOMPARE(controls(form).gainEdit->palette().color(QPalette::Text) == red, false);
    }
};

int main(int argc, char** argv) {
    return tamvela::testing::runWindowTest<TestFieldsErrors>(argc, argv);
}

#include "tst_fields_errors.moc"
