// The whole program as a user meets it: start-up, the delayed redraw, every control
// handler, the cursor readout and errors end to end, driven by real key and mouse events.
#include "display/colour_rule.h"
#include "model/checked_math.h"
#include "model/point_voltage.h"
#include "window/label.h"
#include "window/program.h"
#include "window/radiogroup.h"
#include "window/tform1.h"
#include "window/trackbar.h"
#include "window/window_globals.h"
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
using tamvela::testing::DialogWatcher;

namespace {

constexpr int kPatienceMs = 20000; // generous: the machine may be loaded

// A started, shown and active window with a spy on its redraw timer's ticks.
struct Program {
    Program() {
        resetWindowGlobals();
        form = std::make_unique<TForm1>();
        ticks = std::make_unique<QSignalSpy>(form->Timer1, &QTimer::timeout);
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
        QTest::mouseMove(form->windowHandle(), form->Image1->mapTo(form.get(), at));
    }
    DialogWatcher dialogs; // an unexpected error dialog must not hang a test
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QSignalSpy> ticks;
};

QString visibleOnes(const TForm1& form) {
    QStringList shown;
    const std::pair<const QWidget*, const char*> switched[] = {{form.TrackBar1, "TrackBar1"},
                                                               {form.refLabel, "refLabel"},
                                                               {form.WTrackBar, "WTrackBar"},
                                                               {form.wLabel, "wLabel"}};
    for (const auto& [widget, name] : switched) {
        if (widget->isVisible()) {
            shown.append(QLatin1String(name));
        }
    }
    return shown.join(QLatin1Char(' '));
}

QString observe(const TForm1& form, const QString& what) {
    if (what == QLatin1String("lambda")) {
        return QString::number(lambda);
    }
    if (what == QLatin1String("massstab")) {
        return QString::number(massstab);
    }
    if (what == QLatin1String("P")) {
        return QString::number(P);
    }
    if (what == QLatin1String("Gt")) {
        return QString::number(Gt);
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

QString readout(double microvolts) {
    return QString::number(roundToInt64(microvolts)) + QStringLiteral(" uV");
}

} // namespace

class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { resetWindowGlobals(); }

    void startUpState() {
        resetWindowGlobals();
        TForm1 form;
        // Before the event loop: start-up done, the first render still to come.
        QCOMPARE(form.xTrackBar->position(), 20);
        QCOMPARE(form.xLabel->text(), QStringLiteral("1.0m"));
        QCOMPARE(form.TrackBar1->position(), 0);
        QCOMPARE(form.refLabel->text(), QStringLiteral("100%"));
        QCOMPARE(form.WTrackBar->position(), 3);
        QCOMPARE(form.wLabel->text(), QStringLiteral("0°"));
        QCOMPARE(form.mdLabel->text(), QStringLiteral("-"));
        QCOMPARE(form.mhLabel->text(), QStringLiteral("-"));
        QCOMPARE(form.RadioGroup1->itemIndex(), 1);
        QCOMPARE(form.RadioGroup2->itemIndex(), 0);
        QVERIFY(form.BodenCheckBox->isChecked());
        QVERIFY(!form.kugelCheckBox->isChecked());
        QVERIFY(!form.neCheckBox->isChecked());
        QCOMPARE(form.Edit_P->text(), QStringLiteral("0.1"));
        QCOMPARE(form.Edit_Gt->text(), QStringLiteral("0.3"));
        QCOMPARE(lambda, 8.57);
        QCOMPARE(P, 0.1);
        QCOMPARE(Gt, 0.3);
        QCOMPARE(Z0, 377.0);
        QCOMPARE(massstab, 2);
        QVERIFY(ready);
        QVERIFY(mapBitmap);
        QCOMPARE(mapBitmap->size(), QSize(500, 300));
        QVERIFY(form.Timer1->isActive());
        QVERIFY(!form.Image1->hasPicture());
        const QSize screen = QGuiApplication::primaryScreen()->size();
        QCOMPARE(form.pos(), centredTopLeft(screen, QSize(708, 434)));

        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), form.xTrackBar);
        QCOMPARE(form.frameGeometry().topLeft(), centredTopLeft(screen, QSize(708, 434)));
    }

    void exactlyOneRenderAfterStart() {
        Program program;
        QVERIFY(program.settle());
        QCOMPARE(program.form->mdLabel->text(), QStringLiteral("1000 m"));
        QCOMPARE(program.form->mhLabel->text(), QStringLiteral("600 m"));
        QCOMPARE(program.form->wLabel->text(), QStringLiteral("30°"));
        QVERIFY(program.form->Image1->hasPicture());
        QVERIFY(!program.form->Timer1->isActive());
        QTest::qWait(600);
        QCOMPARE(program.ticks->count(), 1);
    }

    void aBurstOfChangesGivesOneRender_data() {
        QTest::addColumn<QString>("burst");
        QTest::newRow("typing a number into Edit_P") << "Edit_P";
        QTest::newRow("keys held on xTrackBar") << "xTrackBar";
        QTest::newRow("toggling neCheckBox twice") << "neCheckBox";
        QTest::newRow("arrows through the bands") << "RadioGroup1";
    }

    void aBurstOfChangesGivesOneRender() {
        QFETCH(QString, burst);
        Program program;
        QVERIFY(program.settle());
        TForm1& form = *program.form;
        program.ticks->clear();
        if (burst == QLatin1String("Edit_P")) {
            program.typeInto(form.Edit_P, QStringLiteral("0.25"));
            QCOMPARE(P, 0.25);
        } else if (burst == QLatin1String("xTrackBar")) {
            for (int i = 0; i < 5; ++i) {
                QTest::keyClick(form.xTrackBar, Qt::Key_Up);
            }
            QCOMPARE(form.xTrackBar->position(), 15);
        } else if (burst == QLatin1String("neCheckBox")) {
            QTest::mouseClick(form.neCheckBox, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(form.neCheckBox, Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            form.RadioGroup1->button(1)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(form.RadioGroup1->button(1), Qt::Key_Down);
            QTest::keyClick(form.RadioGroup1->button(2), Qt::Key_Down);
            QCOMPARE(lambda, 0.693);
        }
        QVERIFY(form.Timer1->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 1, kPatienceMs);
        // The one render used the final state.
        const Scenario s = form.currentScenario();
        for (const QPoint at : {QPoint(250, 150), QPoint(60, 290), QPoint(499, 0)}) {
            const double u = pointVoltage(s, at.x() * 2, (300 - at.y()) * 2);
            QCOMPARE(form.Image1->picture().pixel(at), displayRgb(pixelColour(u)) | 0xFF000000);
        }
        QTest::qWait(600);
        QCOMPARE(program.ticks->count(), 1);
    }

    void theReadoutFollowsTheRedraw_data() {
        QTest::addColumn<QPoint>("pointer"); // in image pixels
        QTest::addColumn<bool>("follows");
        QTest::newRow("pointer resting on the map") << QPoint(250, 150) << true;
        QTest::newRow("pointer outside the map") << QPoint(-30, 150) << false;
    }

    void theReadoutFollowsTheRedraw() {
        QFETCH(QPoint, pointer);
        QFETCH(bool, follows);
        Program program;
        QVERIFY(program.settle());
        TForm1& form = *program.form;
        const QPoint reading(250, 150);
        program.moveOverImage(reading);
        QTRY_COMPARE_WITH_TIMEOUT(form.dLabel->text(), QStringLiteral("R: 500m"), kPatienceMs);
        const QString oldVoltage = form.Label1->text();
        QTest::mouseMove(form.windowHandle(), form.Image1->mapTo(&form, pointer));

        program.ticks->clear();
        program.typeInto(form.Edit_P, QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 1, kPatienceMs);
        const QString newVoltage = readout(pointVoltage(form.currentScenario(), 500, 300));
        QVERIFY(newVoltage != oldVoltage);
        QCOMPARE(form.Label1->text(), follows ? newVoltage : oldVoltage);
        QCOMPARE(form.dLabel->text(), QStringLiteral("R: 500m"));
        QCOMPARE(form.hLabel->text(), QStringLiteral("h: 300m"));
    }

    void aChangeDuringARenderGivesOneMore() {
        Program program;
        QVERIFY(program.settle());
        TForm1& form = *program.form;
        program.ticks->clear();
        form.Edit_P->setFocus(Qt::TabFocusReason);
        form.Edit_P->end(false);
        // A key that arrives while the render runs waits in the queue until it has ended.
        QMetaObject::invokeMethod(
            &form, [&form] { QTest::keyClick(form.Edit_P, Qt::Key_5); }, Qt::QueuedConnection);
        form.Timer1Timer(form.Timer1);
        QCOMPARE(P, 0.1);
        QVERIFY(!form.Timer1->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 1, kPatienceMs);
        QCOMPARE(form.Edit_P->text(), QStringLiteral("0.15"));
        QCOMPARE(P, 0.15);
        QTest::qWait(600);
        QCOMPARE(program.ticks->count(), 1);
    }

    void typingAnOverflowIntoEditP() {
        Program program;
        QVERIFY(program.settle());
        TForm1& form = *program.form;
        DialogWatcher& watcher = program.dialogs;
        form.Edit_P->setFocus(Qt::TabFocusReason);
        form.Edit_P->selectAll();
        const QList<double> values{1, 1, 10000, 1e40};
        const QString keys = QStringLiteral("1e40");
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QTest::keyClick(form.Edit_P, keys.at(i).toLatin1());
            QCOMPARE(P, values.at(i));
            QVERIFY(form.Timer1->isActive());
        }
        form.Timer1->stop(); // as if that redraw had come; the next key must not ask again
        QTest::keyClick(form.Edit_P, '0');
        QCOMPARE(watcher.count(), 1);
        QCOMPARE(watcher.dialogs().first().text, QStringLiteral("Gleitkommaüberlauf."));
        QCOMPARE(P, 1e40);
        QCOMPARE(form.Edit_P->text(), QStringLiteral("1e400"));
        QVERIFY(!form.Timer1->isActive());
    }

    void eachHandlersEffect_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("action"); // "click", "click twice" or a key
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("expected");
        auto row = [](const char* name, const char* control, const char* action, const char* probe,
                      const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(control) << QString::fromUtf8(action)
                                << QString::fromUtf8(probe) << QString::fromUtf8(expected);
        };
        row("433 MHz", "RadioGroup1/433 MHz", "click", "lambda", "0.693");
        row("27 MHz", "RadioGroup1/27 MHz", "click", "lambda", "11.1");
        row("40 MHz", "RadioGroup1/40 MHz", "click", "lambda", "7.5");
        row("25 km", "RadioGroup2/25 km", "click", "massstab", "50");
        row("10 km", "RadioGroup2/10 km", "click", "massstab", "20");
        row("BodenCheckBox cleared", "BodenCheckBox", "click", "visible", "WTrackBar wLabel");
        row("BodenCheckBox set again", "BodenCheckBox", "click twice", "visible",
            "TrackBar1 refLabel WTrackBar wLabel");
        row("kugelCheckBox checked", "kugelCheckBox", "click", "visible", "TrackBar1 refLabel");
        row("kugelCheckBox cleared again", "kugelCheckBox", "click twice", "visible",
            "TrackBar1 refLabel WTrackBar wLabel");
        row("neCheckBox only schedules", "neCheckBox", "click", "visible",
            "TrackBar1 refLabel WTrackBar wLabel");
        row("xTrackBar up", "xTrackBar", "Up", "xLabel", "1.2m");
        row("xTrackBar to the bottom", "xTrackBar", "End", "xLabel", "0.0m");
        row("xTrackBar to the top", "xTrackBar", "Home", "xLabel", "5.0m");
        row("TrackBar1 to the bottom", "TrackBar1", "End", "refLabel", "50%");
        row("TrackBar1 down a page", "TrackBar1", "PgDown", "refLabel", "98%");
        row("TrackBar1 up at the top end", "TrackBar1", "Up", "refLabel", "100%");
        row("WTrackBar waits for the render", "WTrackBar", "Right", "wLabel", "30°");
        row("Edit_P", "Edit_P", "2.5", "P", "2.5");
        row("Edit_P with a comma", "Edit_P", "2,5", "P", "2");
        row("Edit_P emptied", "Edit_P", "", "P", "0");
        row("Edit_P 0.1x", "Edit_P", "0.1x", "P", "0.1");
        row("Edit_P pasted with a trailing blank", "Edit_P", "0.1 ", "P", "0.1");
        row("Edit_P -3x keeps its sign", "Edit_P", "-3x", "P", "-3");
        row("Edit_Gt", "Edit_Gt", "1e3", "Gt", "1000");
        row("Edit_Gt negative: the render fails", "Edit_Gt", "-0.5", "Gt", "-0.5");
    }

    void eachHandlersEffect() {
        QFETCH(QString, control);
        QFETCH(QString, action);
        QFETCH(QString, probe);
        QFETCH(QString, expected);
        Program program;
        QVERIFY(program.settle());
        TForm1& form = *program.form;
        QWidget* target = nullptr;
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            if (tamvela::testing::controlName(widget) == control) {
                target = widget;
            }
        }
        QVERIFY(target != nullptr);
        QVERIFY(!form.Timer1->isActive());

        if (action.startsWith(QLatin1String("click"))) {
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
            if (action == QLatin1String("click twice")) {
                QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(target)) {
            program.typeInto(edit, action);
            if (action.isEmpty()) {
                QTest::keyClick(edit, Qt::Key_Delete);
            }
        } else {
            const QHash<QString, Qt::Key> keys{{"Up", Qt::Key_Up},
                                               {"Right", Qt::Key_Right},
                                               {"End", Qt::Key_End},
                                               {"Home", Qt::Key_Home},
                                               {"PgDown", Qt::Key_PageDown}};
            target->setFocus(Qt::TabFocusReason);
            QTest::keyClick(target, keys.value(action));
        }
        QCOMPARE(observe(form, probe), expected);
        QVERIFY(form.Timer1->isActive()); // every one of them asks for a redraw
        program.ticks->clear();
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 1, kPatienceMs);
        const bool failing = (P < 0) != (Gt < 0);
        QCOMPARE(program.dialogs.count(), failing ? 1 : 0);
        if (failing) {
            QCOMPARE(program.dialogs.dialogs().first().text,
                     QStringLiteral("Ungültige Gleitkommaoperation."));
        }
    }

    void theTiltLabelFollowsWithTheNextEvaluation() {
        Program program;
        QVERIFY(program.settle());
        TForm1& form = *program.form;
        program.ticks->clear();
        form.WTrackBar->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form.WTrackBar, Qt::Key_Right);
        QTest::keyClick(form.WTrackBar, Qt::Key_Right);
        QCOMPARE(form.WTrackBar->position(), 5);
        QCOMPARE(form.wLabel->text(), QStringLiteral("30°"));
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 1, kPatienceMs);
        QCOMPARE(form.wLabel->text(), QStringLiteral("50°"));

        QTest::keyClick(form.WTrackBar, Qt::Key_Left);
        form.Timer1->stop(); // only the mouse may evaluate now, however slow the machine
        program.moveOverImage(QPoint(0, 100)); // column 0 evaluates nothing
        QTRY_COMPARE_WITH_TIMEOUT(form.dLabel->text(), QStringLiteral("R: 0m"), kPatienceMs);
        QCOMPARE(form.wLabel->text(), QStringLiteral("50°"));
        program.moveOverImage(QPoint(10, 100));
        QTRY_COMPARE_WITH_TIMEOUT(form.dLabel->text(), QStringLiteral("R: 20m"), kPatienceMs);
        QCOMPARE(form.wLabel->text(), QStringLiteral("40°"));
    }

    void cursorReadout_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("dragged");    // the left button pressed over the image is held
        QTest::addColumn<QString>("voltage"); // empty: the model's value, rounded
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("height");
        QTest::newRow("top left") << QPoint(0, 0) << false << "0 uV"
                                  << "R: 0m"
                                  << "h: 600m";
        QTest::newRow("bottom left") << QPoint(0, 299) << false << "0 uV"
                                     << "R: 0m"
                                     << "h: 2m";
        QTest::newRow("middle") << QPoint(250, 150) << false << ""
                                << "R: 500m"
                                << "h: 300m";
        QTest::newRow("bottom right") << QPoint(499, 299) << false << ""
                                      << "R: 998m"
                                      << "h: 2m";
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
        TForm1& form = *program.form;
        QWindow* window = form.windowHandle();
        if (dragged) {
            QTest::mousePress(window, Qt::LeftButton, {},
                              form.Image1->mapTo(&form, QPoint(20, 20)));
        }
        program.moveOverImage(at);
        QTRY_COMPARE_WITH_TIMEOUT(form.dLabel->text(), distance, kPatienceMs);
        QCOMPARE(form.hLabel->text(), height);
        if (voltage.isEmpty()) {
            const int a = at.x() * massstab;
            const int b = (300 - at.y()) * massstab;
            voltage = readout(pointVoltage(form.currentScenario(), a, b));
        }
        QCOMPARE(form.Label1->text(), voltage);
        if (dragged) {
            QTest::mouseRelease(window, Qt::LeftButton, {}, form.Image1->mapTo(&form, at));
        }
        // Label sizes follow the readout texts, keeping their corners.
        QCOMPARE(form.dLabel->pos(), QPoint(6, 20));
        QCOMPARE(form.dLabel->width(),
                 QFontMetrics(form.dLabel->font()).horizontalAdvance(distance));
    }

    void theReadoutIsPaintedAtOnce() {
        // The readout follows the mouse even while events pile up: the handler has the three
        // labels painted before it returns, not at the event loop's next turn.
        Program program;
        QVERIFY(program.settle());
        TForm1& form = *program.form;
        QTest::qWait(100); // let the window's own repaints finish
        PaintCounter painted;
        for (QWidget* label :
             {static_cast<QWidget*>(form.Label1), static_cast<QWidget*>(form.dLabel),
              static_cast<QWidget*>(form.hLabel)}) {
            label->installEventFilter(&painted);
        }
        form.Image1MouseMove(form.Image1, {}, 250, 150);
        QCOMPARE(form.dLabel->text(), QStringLiteral("R: 500m"));
        QCOMPARE(painted.widgets.size(), 3);
    }

    void readoutAtAnotherScale() {
        Program program;
        QVERIFY(program.settle());
        TForm1& form = *program.form;
        QTest::mouseClick(form.RadioGroup2->button(2), Qt::LeftButton, {}, QPoint(5, 5));
        program.moveOverImage(QPoint(250, 150));
        QTRY_COMPARE_WITH_TIMEOUT(form.dLabel->text(), QStringLiteral("R: 12500m"), kPatienceMs);
        QCOMPARE(form.hLabel->text(), QStringLiteral("h: 7500m"));
        QCOMPARE(form.Label1->text(), readout(pointVoltage(form.currentScenario(), 12500, 7500)));
    }

    void aFailingReadoutLeavesTheLabels() {
        Program program;
        QVERIFY(program.settle());
        TForm1& form = *program.form;
        program.moveOverImage(QPoint(250, 150));
        QTRY_COMPARE_WITH_TIMEOUT(form.dLabel->text(), QStringLiteral("R: 500m"), kPatienceMs);
        const QString voltage = form.Label1->text();
        DialogWatcher& watcher = program.dialogs;
        P = -1.0;
        program.moveOverImage(QPoint(300, 100));
        QTRY_COMPARE_WITH_TIMEOUT(watcher.count(), 1, kPatienceMs);
        QCOMPARE(watcher.dialogs().first().text, QStringLiteral("Ungültige Gleitkommaoperation."));
        QCOMPARE(form.Label1->text(), voltage);
        QCOMPARE(form.dLabel->text(), QStringLiteral("R: 500m"));
        QCOMPARE(form.hLabel->text(), QStringLiteral("h: 300m"));
        program.moveOverImage(QPoint(0, 100)); // distance 0 computes nothing: no error
        QTRY_COMPARE_WITH_TIMEOUT(form.dLabel->text(), QStringLiteral("R: 0m"), kPatienceMs);
        QCOMPARE(form.Label1->text(), QStringLiteral("0 uV"));
        QCOMPARE(watcher.count(), 1);
    }

    void aFailingRenderEndToEnd() {
        Program program;
        QVERIFY(program.settle());
        TForm1& form = *program.form;
        const QImage before = form.Image1->picture().copy();
        DialogWatcher& watcher = program.dialogs;
        program.ticks->clear();
        program.typeInto(form.Edit_P, QStringLiteral("-1"));
        QCOMPARE(P, -1.0);
        QTRY_COMPARE_WITH_TIMEOUT(watcher.count(), 1, kPatienceMs);
        QCOMPARE(watcher.dialogs().first().text, QStringLiteral("Ungültige Gleitkommaoperation."));
        QCOMPARE(program.ticks->count(), 1);
        QCOMPARE(form.Image1->picture(), before);
        QCOMPARE(form.mdLabel->text(), QStringLiteral("1000 m"));
        QVERIFY(!form.Timer1->isActive());

        // The next change of a control tries again, and fails again.
        QTest::mouseClick(form.neCheckBox, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE_WITH_TIMEOUT(watcher.count(), 2, kPatienceMs);
        QCOMPARE(form.Image1->picture(), before);

        // With a sound power the map comes back.
        program.typeInto(form.Edit_P, QStringLiteral("0.1"));
        QTRY_COMPARE_WITH_TIMEOUT(program.ticks->count(), 3, kPatienceMs);
        QCOMPARE(watcher.count(), 2);
        QVERIFY(form.Image1->picture() != before); // "nur Echo" is on now
    }

    void platformChoice_data() {
        QTest::addColumn<QString>("requested"); // QT_QPA_PLATFORM
        QTest::addColumn<bool>("display");
        QTest::addColumn<bool>("waylandDisplay");
        QTest::addColumn<QString>("plugins");
        QTest::newRow("X only") << "" << true << false << "xcb;minimal";
        QTest::newRow("Wayland only") << "" << false << true << "wayland;xcb;minimal";
        QTest::newRow("Wayland with XWayland: X first")
            << "" << true << true << "xcb;wayland;minimal";
        QTest::newRow("nothing set") << "" << false << false << "xcb;minimal";
        QTest::newRow("the user's choice comes first")
            << "wayland" << true << true << "wayland;minimal";
        QTest::newRow("the user's own list")
            << "offscreen;xcb" << false << false << "offscreen;xcb;minimal";
    }

    void platformChoice() {
        QFETCH(QString, requested);
        QFETCH(bool, display);
        QFETCH(bool, waylandDisplay);
        QFETCH(QString, plugins);
        QCOMPARE(platformPluginList(requested, display, waylandDisplay), plugins);
    }

    void closingStopsAPendingRedraw() {
        Program program;
        QVERIFY(QTest::qWaitForWindowActive(program.form.get()));
        // A slow machine may have rendered the first map while the window opened: ask again,
        // so that a redraw is surely pending when the window closes.
        program.form->calculate();
        const qsizetype ticksBefore = program.ticks->count();
        const QImage shown = program.form->Image1->picture();
        QVERIFY(program.form->close());
        QVERIFY(!program.form->Timer1->isActive());
        QTest::qWait(500);
        QCOMPARE(program.ticks->count(), ticksBefore);
        QCOMPARE(program.form->Image1->picture(), shown);
    }

    void closingEndsEverything() {
        Program program;
        QVERIFY(QTest::qWaitForWindowActive(program.form.get()));
        program.form->calculate(); // a render pending, however long the window took to open
        const qsizetype ticksBefore = program.ticks->count();
        program.form.reset(); // FormDestroy, then the controls and the timer go
        QVERIFY(!mapBitmap);
        QTest::qWait(500);
        QCOMPARE(program.dialogs.count(), 0);
        QCOMPARE(program.ticks->count(), ticksBefore);
    }
};

int main(int argc, char** argv) {
    return tamvela::testing::runWindowTest<TestProgram>(argc, argv);
}

#include "tst_program.moc"
