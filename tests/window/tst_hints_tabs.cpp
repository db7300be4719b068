// The controls' own behaviour as laid out: track bar and radio group settings, hints (their
// texts, when they show and for how long), the tab order and the arrow keys in the groups.
#include "map/label_texts.h"
#include "model/bands.h"
#include "window/widgets/app_icon.h"
#include "window/widgets/label.h"
#include "window/layout_controls.h"
#include "window/mainwindow.h"
#include "window/widgets/mapview.h"
#include "window/widgets/radiogroup.h"
#include "window/widgets/trackbar.h"
#include "window/widgets/window_font.h"
#include "window/window_layout.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QHelpEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <cmath>

using namespace tamvela;
using tamvela::testing::controlName;
using tamvela::testing::controlNamed;
using tamvela::testing::controls;

namespace {

// The names of the controls that Tab visits, starting after the height slider, once round.
QStringList tabWalk(MainWindow& form, bool backwards) {
    // The starting slider is not recorded, but the return to it is, so a complete walk ends in
    // heightSlider in either direction.
    controls(form).heightSlider->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // The bound ends a walk that does not come back to the slider. The longest round expected has
    // 11 stops, so 16 steps leave room for a wrong list to show up in the comparison instead of
    // hanging the test.
    for (int step = 0; step < 16; ++step) {
        // The focus widget is asked for again at each step, since the key has to go to the control
        // the previous one reached. Qt takes Tab with Shift as a step backwards.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        visited.append(controlName(QApplication::focusWidget()));
        if (QApplication::focusWidget() == controls(form).heightSlider) {
            break;
        }
    }
    return visited;
}

// Asks the style where the thumb would lie at a position, without moving the bar, so no change of
// value is signalled. The option is filled by hand because the position in it is not the bar's
// own.
QRect sliderHandle(const TrackBar* bar, int position) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = position;
    option.sliderValue = position;
    // upsideDown puts the minimum at the right or at the bottom. A horizontal bar has it when
    // exactly one of inverted appearance and right-to-left layout applies, as the two cancel out;
    // a vertical bar has it unless its appearance is inverted, so a minimum at the top needs an
    // inverted bar.
    option.upsideDown =
        bar->orientation() == Qt::Horizontal
            ? bar->invertedAppearance() != (bar->layoutDirection() == Qt::RightToLeft)
            : !bar->invertedAppearance();
    option.tickPosition = bar->tickPosition();
    option.tickInterval = bar->tickInterval();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
}

} // namespace

class TestHintsTabs : public QObject {
    Q_OBJECT

private slots:
    // A hint left over from the previous row could satisfy or spoil the visibility checks in
    // hintShown(). Hiding may take a moment, hence the wait.
    void init() {
        QToolTip::hideText();
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 5000);
    }

    void trackBars_data() {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::addColumn<QSlider::TickPosition>("ticks");
        // The row's name doubles as the object name by which trackBars() finds the bar, so the two
        // must change together.
        auto row = [](const char* name, Qt::Orientation orientation, layout::SliderRange range,
                      QSlider::TickPosition ticks) {
            QTest::newRow(name) << orientation << range.minimum << range.maximum << range.position
                                << ticks;
        };
        row("heightSlider", Qt::Vertical, layout::kHeightRange, QSlider::TicksRight);
        row("reflectivitySlider", Qt::Vertical, layout::kReflectivityRange, QSlider::TicksRight);
        row("tiltSlider", Qt::Horizontal, layout::kTiltRange, QSlider::TicksBelow);
    }

    void trackBars() {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, position);
        QFETCH(QSlider::TickPosition, ticks);
        MainWindow form(MainWindow::Start::LayoutOnly);
        auto* bar = form.findChild<TrackBar*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->orientation(), orientation);
        QCOMPARE(bar->minimum(), minimum);
        QCOMPARE(bar->maximum(), maximum);
        QCOMPARE(bar->position(), position);
        QCOMPARE(bar->tickPosition(), ticks);
        QCOMPARE(bar->tickInterval(), 1);
        QCOMPARE(bar->singleStep(), 1);
        QCOMPARE(bar->pageStep(), 2);
        QCOMPARE(bar->focusPolicy(), Qt::StrongFocus);

        // The thumb is 20 pixels long; the minimum lies at the top or at the left.
        const QRect atMinimum = sliderHandle(bar, minimum);
        const QRect atMaximum = sliderHandle(bar, maximum);
        if (orientation == Qt::Vertical) {
            QCOMPARE(atMinimum.height(), 20);
            QVERIFY(atMinimum.top() < atMaximum.top());
        } else {
            QCOMPARE(atMinimum.width(), 20);
            QVERIFY(atMinimum.left() < atMaximum.left());
        }
    }

    void radioGroups_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("selected");
        QStringList bands;
        // The expected buttons are the first kWindowBandCount entries of kBands, in the table's
        // order; the scales below are taken to the end of their table.
        for (int i = 0; i < kWindowBandCount; ++i) {
            bands.append(fromView(kBands[static_cast<std::size_t>(i)].label));
        }
        QStringList scales;
        for (const MapScale& scale : kMapScales) {
            scales.append(fromView(scale.label));
        }
        QTest::newRow("bandGroup") << bands << kStartBandIndex;
        QTest::newRow("scaleGroup") << scales << kStartScaleIndex;
    }

    void radioGroups() {
        QFETCH(QStringList, items);
        QFETCH(int, selected);
        MainWindow form(MainWindow::Start::LayoutOnly);
        auto* group = form.findChild<RadioGroup*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(group != nullptr);
        QCOMPARE(group->count(), items.size());
        QCOMPARE(group->itemIndex(), selected);
        const int captionHeight = QFontMetrics(group->font()).height();
        for (int i = 0; i < group->count(); ++i) {
            const QRadioButton* button = group->button(i);
            QCOMPARE(button->text(), items.at(i));
            QCOMPARE(button->isChecked(), i == selected);
            // One column, the buttons sharing the height under the caption evenly.
            QCOMPARE(button->x(), group->button(0)->x());
            // Equal heights make the next check meaningful: button i starts i heights below the
            // first, with no gap. At a height of 12, button 3 has to start 36 pixels below button
            // 0.
            QCOMPARE(button->height(), group->button(0)->height());
            QCOMPARE(button->y(), group->button(0)->y() + i * button->height());
            QVERIFY(button->y() > captionHeight);
            QVERIFY(button->geometry().bottom() < group->height());
            QVERIFY(button->geometry().right() < group->width());
        }
        // Together they fill what the caption and the frame leave, to less than a row each.
        const int inner = group->height() - captionHeight - 5;
        // Dividing the room into whole pixels loses less than one pixel a row, and that is the
        // slack allowed. With 4 buttons and 50 pixels inside, a height of 12 gives 48, more than
        // 46, and passes; a height of 11 gives 44 and fails.
        QVERIFY(group->count() * group->button(0)->height() > inner - group->count());
    }

    void hintTexts_data() {
        QTest::addColumn<QString>("hint");
        QTest::newRow("mainWindow") << QString();
        for (const layout::Control& layoutEntry : layout::kControls) {
            // newRow() takes a C string, so the name in the table has to end in a null character.
            // The same name finds the control again in hintTexts().
            QTest::newRow(layoutEntry.name.data()) << fromView(layoutEntry.hint);
        }
    }

    void hintTexts() {
        QFETCH(QString, hint);
        // A full start, unlike most tests here, because the time a hint stays is set during
        // start-up. Without a hint the duration keeps Qt's default of -1.
        MainWindow form;
        QWidget* const widget = controlNamed(form, QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->toolTip(), hint);
        // Start-up makes every hint stay 10 s.
        QCOMPARE(widget->toolTipDuration(), hint.isEmpty() ? -1 : 10000);
    }

    // A button is named by its group and caption, as controlName() gives it, and the point is in
    // the control's own coordinates. An empty hint means that nothing may appear there.
    void hintShown_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("hint");
        QTest::newRow("a radio button of the scale group")
            << "scaleGroup/10 km" << QPoint(20, 5) << "Bereich der grafischen  Darstellung";
        QTest::newRow("a radio button of the band group")
            << "bandGroup/433 MHz" << QPoint(20, 5) << "verwendetes Frequenzband";
        QTest::newRow("the readout group away from its labels")
            << "readoutGroup" << QPoint(60, 66) << "Signalstärke am Mauskursor";
        QTest::newRow("the distance readout inside the readout group")
            << "distanceReadout" << QPoint(2, 2) << "horizontale Entfernung zum Sender";
        QTest::newRow("heightSlider")
            << "heightSlider" << QPoint(5, 5) << "Antennenhöhe des Senders [m]";
        QTest::newRow("reflectivityLabel") << "reflectivityLabel" << QPoint(2, 2) << "";
        QTest::newRow("heightLabel") << "heightLabel" << QPoint(2, 2) << "";
        QTest::newRow("the image") << "map" << QPoint(250, 150) << "";
        QTest::newRow("the free area of Erde") << "groundGroup" << QPoint(40, 200) << "";
        QTest::newRow("echoOnlyCheckBox") << "echoOnlyCheckBox" << QPoint(5, 5) << "";
    }

    void hintShown() {
        QFETCH(QString, control);
        QFETCH(QPoint, at);
        QFETCH(QString, hint);
        MainWindow form(MainWindow::Start::LayoutOnly);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget* target = nullptr;
        // Searches by controlName() and not by object name, since the rows also name single radio
        // buttons such as scaleGroup/10 km.
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            if (controlName(widget) == control) {
                target = widget;
            }
        }
        QVERIFY(target != nullptr);
        // The event is sent directly, so neither the pointer nor the wake-up delay plays a part. A
        // widget without a hint ignores it and Qt offers it to the parent, so an empty expectation
        // also fails when a surrounding control answers with its own hint.
        QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &help);
        if (hint.isEmpty()) {
            // No wait is needed: sendEvent() returns after the event has been handled, and init()
            // made sure that no older hint was up.
            QVERIFY(!QToolTip::isVisible());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
            QCOMPARE(QToolTip::text(), hint);
        }
    }

    void hintTiming() {
        MainWindow form;
        // The delay is in milliseconds. The window's style is asked on behalf of one control and
        // then the application's style, and both must give the same answer.
        QCOMPARE(form.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr,
                                         controls(form).powerEdit),
                 100);
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100);
    }

    void tabOrder_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("visits");
        // A radio group is one stop, at its selected button, which is why the list names 35 MHz
        // and 1 km and no other button. The round starts behind heightSlider and ends on it. The
        // rows below change this list by position, so a new stop shifts the indices 2 and 3 used
        // there.
        const QStringList base{"powerEdit",          "gainEdit",
                               "bandGroup/35 MHz",   "scaleGroup/1 km",
                               "reflectivitySlider", "groundCheckBox",
                               "tiltSlider",         "isotropicCheckBox",
                               "echoOnlyCheckBox",   "map",
                               "heightSlider"};
        // A hidden control drops out of the round while the others keep their order.
        auto without = [&](const QString& name) {
            QStringList visits = base;
            visits.removeAll(name);
            return visits;
        };
        QTest::newRow("as laid out") << QString() << base;
        QTest::newRow("the ground box cleared hides the reflectivity slider")
            << "groundCheckBox" << without("reflectivitySlider");
        QTest::newRow("the isotropic box checked hides the tilt slider")
            << "isotropicCheckBox" << without("tiltSlider");
        QStringList band = base;
        band[2] = QStringLiteral("bandGroup/433 MHz");
        QTest::newRow("433 MHz chosen") << "bandGroup/433 MHz" << band;
        QStringList scale = base;
        scale[3] = QStringLiteral("scaleGroup/25 km");
        QTest::newRow("25 km chosen") << "scaleGroup/25 km" << scale;
        QTest::newRow("a press on 40 MHz released outside it") << "press 40 MHz" << base;
    }

    void tabOrder() {
        QFETCH(QString, change);
        QFETCH(QStringList, visits);
        MainWindow form(MainWindow::Start::LayoutOnly);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), controls(form).heightSlider); // focus starts there

        // Collected by controlName(), so that the rows can name a button inside a group as well as
        // a check box.
        QHash<QString, QWidget*> byName;
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            byName.insert(controlName(widget), widget);
        }
        if (change == QLatin1String("press 40 MHz")) {
            QWidget* button = byName.value(QStringLiteral("bandGroup/40 MHz"));
            // A button takes a click when the release lies on it too. Dragging off 40 MHz must
            // leave index 1 selected, and the walk must then stop at 35 MHz, whatever button the
            // press gave the focus to.
            QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseMove(button, QPoint(200, 5));
            QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 5));
            QCOMPARE(controls(form).bandGroup->itemIndex(), 1);
        } else if (!change.isEmpty()) {
            QWidget* widget = byName.value(change);
            QVERIFY(widget != nullptr);
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
        }
        // tabWalk() puts the focus back on the height slider first, so the focus that the click
        // above has moved does not shift the list.
        QCOMPARE(tabWalk(form, false), visits);
        // The way back is the list reversed except for its last entry, as both directions end on
        // the slider: A, B, heightSlider becomes B, A, heightSlider.
        QStringList backwards = visits;
        backwards.removeLast();
        std::reverse(backwards.begin(), backwards.end());
        backwards.append(QStringLiteral("heightSlider"));
        QCOMPARE(tabWalk(form, true), backwards);
    }

    void arrowKeysMoveTheSelectionAndTheTabStop() {
        MainWindow form(MainWindow::Start::LayoutOnly);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        controls(form).bandGroup->button(1)->setFocus(Qt::TabFocusReason);
        // Down on button 1 has to move both the selection and the focus to button 2.
        QTest::keyClick(controls(form).bandGroup->button(1), Qt::Key_Down);
        QCOMPARE(controls(form).bandGroup->itemIndex(), 2);
        QCOMPARE(QApplication::focusWidget(), controls(form).bandGroup->button(2));
        // Entry 2 of the walk is the band group's stop, after the two edit fields. It must have
        // followed the selection from 35 MHz to 40 MHz.
        QCOMPARE(tabWalk(form, false).at(2), QStringLiteral("bandGroup/40 MHz"));
    }
};

int main(int argc, char** argv) {
    return tamvela::testing::runWindowTest<TestHintsTabs>(argc, argv);
}

#include "tst_hints_tabs.moc"
