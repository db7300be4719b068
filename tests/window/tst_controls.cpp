// The controls' event behaviour on their own: when a track bar and a radio group report, the
// image's mouse reporting with and without the button held, the error dialog's text and
// caption rules and the guard that keeps every exception away from Qt.
#include "model/error.h"
#include "window/dialogs/error_dialog.h"
#include "window/mainwindow.h"
#include "window/widgets/mapview.h"
#include "window/widgets/radiogroup.h"
#include "window/widgets/tamvelastyle.h"
#include "window/widgets/trackbar.h"
#include "window/window_layout.h"
#include "window_test_support.h"

#include <QRadioButton>
#include <QStyleOptionSlider>
#include <QThread>
#include <QWindow>

#include <stdexcept>

using namespace tamvela;
using tamvela::testing::controls;
using tamvela::testing::DialogWatcher;

namespace {

// A track bar in a window of its own that records the position at every report.
struct BarFixture {
    // The recorder is connected only once the bar is built, so taking up the start position never
    // counts as a report. The lambda holds a pointer to this fixture, so a fixture has to stay
    // where it was constructed.
    explicit BarFixture(Qt::Orientation orientation, int minimum, int maximum, int position) {
        window.resize(300, 300);
        bar = new TrackBar(orientation, minimum, maximum, position, &window);
        bar->setGeometry(orientation == Qt::Vertical ? QRect(10, 10, 25, 257)
                                                     : QRect(10, 10, 185, 25));
        QObject::connect(bar, &TrackBar::changed, &window, [this](int reported) {
            // On a mismatch QCOMPARE leaves only this lambda: the test is marked as failed and the
            // report is missing from the list.
            QCOMPARE(reported, bar->position()); // reported with the new position in place
            reports.append(reported);
        });
    }
    // Finds the thumb by describing the bar's present state to its style, the way a slider does
    // when it paints itself. The rectangle is in the bar's own pixels and holds for the current
    // position only, so ask again after a move.
    QRect handle() const {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->position();
        option.sliderValue = bar->position();
        // To a Qt style a vertical slider with its minimum at the bottom is upside down, and that
        // is the appearance without inversion. Hence the negation for vertical bars only; without
        // it the thumb would be looked for at the mirrored place.
        option.upsideDown = bar->orientation() == Qt::Vertical ? !bar->invertedAppearance()
                                                               : bar->invertedAppearance();
        option.tickPosition = bar->tickPosition();
        option.tickInterval = bar->tickInterval();
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        return bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                            bar);
    }
    // Owns the bar as its child and deletes it on destruction, so the pointer below is never
    // deleted by hand.
    QWidget window;
    TrackBar* bar = nullptr;
    QList<int> reports;
};

} // namespace

// Qt Test runs the private slots in order and calls a test once for each row of the slot of the
// same name ending in _data. The tests build their own widgets and share only the application's
// style. As the class stands in a .cpp file, its moc output is included at the end; without that
// the program would not link.
class TestControls : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test. The style decides where the thumb lies, and the mouse
    // tests aim by that.
    void initTestCase() { installTamvelaStyle(); }

    // The comparison comes after the clamping: from 9, setting 30 on a bar of 0 to 25 gives 25 and
    // one report of 25, while from 25, setting 99 is clamped to the position already held and
    // reports nothing.
    void programSetPositionReportsOnlyAChange_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("set");
        QTest::addColumn<QList<int>>("reports");
        QTest::newRow("the position it has") << 9 << 9 << QList<int>{};
        QTest::newRow("another position") << 9 << 20 << QList<int>{20};
        QTest::newRow("beyond the maximum: clamped") << 9 << 30 << QList<int>{25};
        QTest::newRow("beyond the maximum, already there") << 25 << 99 << QList<int>{};
        QTest::newRow("below the minimum: clamped") << 9 << -5 << QList<int>{0};
        QTest::newRow("below the minimum, already there") << 0 << -1 << QList<int>{};
    }

    // The window is never shown: the signal reaches the recorder directly, within setPosition, so
    // the list is complete when the call returns.
    void programSetPositionReportsOnlyAChange() {
        QFETCH(int, start);
        QFETCH(int, set);
        QFETCH(QList<int>, reports);
        BarFixture f(Qt::Vertical, 0, 25, start);
        f.bar->setPosition(set);
        QCOMPARE(f.reports, reports);
    }

    // Vertical bars have their minimum at the top, so Up lowers the number: 9 becomes 8. Unlike a
    // position set by the program, a key reports even when the thumb cannot move, as in the rows
    // that start at an end.
    void everyUserMoveReports_data() {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("after");
        const auto v = Qt::Vertical;
        const auto h = Qt::Horizontal;
        QTest::newRow("Up raises the thumb of a vertical bar")
            << v << 0 << 25 << 9 << int(Qt::Key_Up) << 8;
        QTest::newRow("Down lowers it") << v << 0 << 25 << 9 << int(Qt::Key_Down) << 10;
        QTest::newRow("Page Up by two") << v << 0 << 25 << 9 << int(Qt::Key_PageUp) << 7;
        QTest::newRow("Page Down by two") << v << 0 << 25 << 9 << int(Qt::Key_PageDown) << 11;
        QTest::newRow("Home to the top") << v << 0 << 25 << 9 << int(Qt::Key_Home) << 0;
        QTest::newRow("End to the bottom") << v << 0 << 50 << 9 << int(Qt::Key_End) << 50;
        QTest::newRow("Up at the top end stays and reports")
            << v << 0 << 25 << 0 << int(Qt::Key_Up) << 0;
        QTest::newRow("Down at the bottom end stays and reports")
            << v << 0 << 25 << 25 << int(Qt::Key_Down) << 25;
        QTest::newRow("Left on a horizontal bar") << h << -10 << 10 << 3 << int(Qt::Key_Left) << 2;
        QTest::newRow("Right on a horizontal bar")
            << h << -10 << 10 << 3 << int(Qt::Key_Right) << 4;
        QTest::newRow("Left at the left end stays and reports")
            << h << -10 << 10 << -10 << int(Qt::Key_Left) << -10;
        QTest::newRow("Page Down on a horizontal bar")
            << h << -10 << 10 << 3 << int(Qt::Key_PageDown) << 5;
    }

    void everyUserMoveReports() {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, after);
        BarFixture f(orientation, minimum, maximum, start);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTest::keyClick(f.bar, Qt::Key(key));
        QCOMPARE(f.bar->position(), after);
        // Comparing the whole list also catches a second report of the same position, which
        // looking at the last entry would miss.
        QCOMPARE(f.reports, QList<int>{after}); // one report, with the new position in place
    }

    // Pressing on the thumb's centre reports nothing yet. The move goes to y = -100, far past the
    // bar, and is held at the minimum 0; the release then reports 0 once more although the
    // position has not changed.
    void aDragReportsItsStepsAndItsEnd() {
        BarFixture f(Qt::Vertical, 0, 25, 9);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QPoint grip = f.handle().center();
        QTest::mousePress(f.bar, Qt::LeftButton, {}, grip);
        QVERIFY(f.reports.isEmpty());
        QTest::mouseMove(f.bar, QPoint(grip.x(), -100)); // far above the top end
        QCOMPARE(f.bar->position(), 0);
        QTest::mouseRelease(f.bar, Qt::LeftButton, {}, QPoint(grip.x(), -100));
        QCOMPARE(f.bar->position(), 0);
        // Only a lower bound, which also keeps the index size() - 2 below in range.
        QVERIFY(f.reports.size() >= 2);
        QCOMPARE(f.reports.last(), 0); // the end of the drag reports the same position again
        // The last two entries are both 0: one from the move, one from the release.
        QCOMPARE(f.reports.at(f.reports.size() - 2), 0);
    }

    // The targets lie 900 pixels along the bar, well beyond its length of 257 or 185, but at 12
    // across, within its thickness of 25. The position must stop at the end of the range on that
    // side.
    void aDragToTheEnds_data() {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("after");
        QTest::newRow("the height slider to the bottom")
            << Qt::Vertical << 0 << 25 << QPoint(12, 900) << 25;
        QTest::newRow("the reflectivity slider to the top")
            << Qt::Vertical << 0 << 50 << QPoint(12, -900) << 0;
        QTest::newRow("the reflectivity slider to the bottom")
            << Qt::Vertical << 0 << 50 << QPoint(12, 900) << 50;
        QTest::newRow("the tilt slider to the left")
            << Qt::Horizontal << -10 << 10 << QPoint(-900, 12) << -10;
    }

    void aDragToTheEnds() {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QPoint, to);
        QFETCH(int, after);
        // Starts in the middle, at 12, 25 or 0 for the ranges used here, so no row begins at the
        // end it is meant to reach and each has a real move to make.
        BarFixture f(orientation, minimum, maximum, (minimum + maximum) / 2);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTest::mousePress(f.bar, Qt::LeftButton, {}, f.handle().center());
        QTest::mouseMove(f.bar, to);
        QTest::mouseRelease(f.bar, Qt::LeftButton, {}, to);
        QCOMPARE(f.bar->position(), after);
        // Only the last report is checked; how many steps the drag reports on its way is left
        // open.
        QCOMPARE(f.reports.last(), after);
    }

    void aClickBesideTheThumbMovesByTwo_data() {
        // Where the click lands, in the bar's own pixels: "before" and "after" are 40 pixels
        // before the thumb's start and after its end along the bar, at the given place across
        // it (0 and the last column are the rectangle's edges; tick marks lie near the far
        // side); "level" is level with the thumb's middle, beside it.
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("across");
        QTest::addColumn<int>("after");
        const auto v = Qt::Vertical;
        const auto h = Qt::Horizontal;
        QTest::newRow("vertical, below, on the groove") << v << 9 << "after" << 12 << 11;
        QTest::newRow("vertical, below, on the tick marks") << v << 9 << "after" << 21 << 11;
        QTest::newRow("vertical, below, at the left edge") << v << 9 << "after" << 0 << 11;
        QTest::newRow("vertical, below, at the right edge") << v << 9 << "after" << 24 << 11;
        QTest::newRow("vertical, above, on the tick marks") << v << 9 << "before" << 21 << 7;
        QTest::newRow("vertical, above, at the left edge") << v << 9 << "before" << 0 << 7;
        // A click beside the thumb but level with it lies neither before nor after it, so there is
        // no direction to page in: the position stays 9 and nothing is reported.
        QTest::newRow("vertical, level with the thumb: stays") << v << 9 << "level" << 23 << 9;
        QTest::newRow("horizontal, right, on the tick marks") << h << 3 << "after" << 21 << 5;
        QTest::newRow("horizontal, left, on the tick marks") << h << 3 << "before" << 21 << 1;
        QTest::newRow("horizontal, left, at the top edge") << h << 3 << "before" << 0 << 1;
        QTest::newRow("horizontal, right, at the bottom edge") << h << 3 << "after" << 24 << 5;
    }

    void aClickBesideTheThumbMovesByTwo() {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, start);
        QFETCH(QString, where);
        QFETCH(int, across);
        QFETCH(int, after);
        const bool vertical = orientation == Qt::Vertical;
        // The two ranges give at most about 10 pixels a step (257 / 25 and 185 / 20), so a page of
        // two steps moves the thumb some 20 pixels. That is short of the 40 pixels to the click,
        // so the page is never cut off by the pointer.
        BarFixture f(orientation, vertical ? 0 : -10, vertical ? 25 : 10, start);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QRect thumb = f.handle();
        const int along = where == QLatin1String("before")
                              ? (vertical ? thumb.top() : thumb.left()) - 40
                          : where == QLatin1String("after")
                              ? (vertical ? thumb.bottom() : thumb.right()) + 40
                              : (vertical ? thumb.center().y() : thumb.center().x());
        const QPoint at = vertical ? QPoint(across, along) : QPoint(along, across);
        // This check and the next guard the test's own premise: if the style's thumb changed in
        // size or place, the click could miss the bar or land on the thumb, and the result would
        // say nothing about paging.
        QVERIFY(f.bar->rect().contains(at));
        QVERIFY(!thumb.contains(at));
        // Released straight after the press, because a button that stays down goes on paging.
        QTest::mousePress(f.bar, Qt::LeftButton, {}, at);
        QTest::mouseRelease(f.bar, Qt::LeftButton, {}, at);
        QCOMPARE(f.bar->position(), after);
        // A move reports once, with the new position in place; no move reports nothing.
        QCOMPARE(f.reports, after == start ? QList<int>{} : QList<int>{after});
    }

    // The press makes the first page and the repeats follow while the waiting below lets events
    // run. The bar starts at 0, with its thumb at the top, so a pointer at y = 200 leaves room for
    // many pages.
    void aHeldClickPagesUntilTheThumbReachesThePointer() {
        BarFixture f(Qt::Vertical, 0, 50, 0);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QPoint at(21, 200);
        QTest::mousePress(f.bar, Qt::LeftButton, {}, at);
        // Only the height counts: the pointer's column 21 may lie beside the thumb, so the point
        // tested takes the thumb's own middle column. The thumb is looked up afresh at each try,
        // since it moves between tries.
        QTRY_VERIFY_WITH_TIMEOUT(f.handle().contains(QPoint(f.handle().center().x(), at.y())),
                                 5000);
        const int reached = f.bar->position();
        QTest::qWait(400); // several repeat intervals: the thumb stays under the pointer
        QCOMPARE(f.bar->position(), reached);
        QTest::mouseRelease(f.bar, Qt::LeftButton, {}, at);
        QCOMPARE(f.bar->position(), reached);
        // At least one page from the press and one from a repeat; a single report would mean that
        // holding the button had no effect.
        QVERIFY(f.reports.size() >= 2);
        for (qsizetype i = 0; i < f.reports.size(); ++i) {
            // Report 0 must be 2, report 1 must be 4 and so on. A skipped page, a doubled report
            // or an extra one at the release would break the sequence.
            QCOMPARE(f.reports.at(i), 2 * int(i + 1)); // page by page, each reported
        }
    }

    // The group starts with item 1 selected, so clicking item 1 changes nothing and must stay
    // silent.
    void radioGroupReportsOnlyAChange_data() {
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QList<int>>("reports");
        QTest::newRow("the selected item") << 1 << QList<int>{};
        QTest::newRow("433 MHz") << 3 << QList<int>{3};
        QTest::newRow("27 MHz") << 0 << QList<int>{0};
    }

    void radioGroupReportsOnlyAChange() {
        QFETCH(int, clicked);
        QFETCH(QList<int>, reports);
        QWidget window;
        auto* group =
            new RadioGroup(QStringLiteral("Band"), {"27 MHz", "35 MHz", "40 MHz", "433 MHz"}, 1,
                           QRect(10, 10, 73, 89), &window);
        QList<int> seen;
        QObject::connect(group, &RadioGroup::itemChosen, &window, [&](int index) {
            // The group must already hold the new index when it reports, so that a handler may ask
            // the group instead of using the argument.
            QCOMPARE(index, group->itemIndex());
            seen.append(index);
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(group->button(clicked), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(seen, reports);
        QCOMPARE(group->itemIndex(), clicked);
        for (int i = 0; i < group->count(); ++i) { // only the selected button takes Tab
            // Focus policies are bit flags, so the Tab bit is masked out rather than the whole
            // policy compared. The loop also runs for the row without a change, where the start
            // selection must have set the policies already.
            QCOMPARE(bool(group->button(i)->focusPolicy() & Qt::TabFocus), i == clicked);
        }
    }

    // The events go to the native window, not to the image, so Qt itself picks the widget under
    // the pointer and converts the coordinates. The image sits at (48, 32), so window point (298,
    // 182) must arrive as (250, 150).
    void imageReportsMovesWithoutAButton() {
        QWidget window;
        window.resize(700, 450);
        auto* image = new MapView(QRect(48, 32, 500, 300), &window);
        QList<QPoint> moves;
        QObject::connect(image, &MapView::pointerMoved, &window,
                         [&](QPoint at) { moves.append(at); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWindow* handle = window.windowHandle();
        QTest::mouseMove(handle, QPoint(48 + 250, 32 + 150));
        QTRY_VERIFY_WITH_TIMEOUT(moves.contains(QPoint(250, 150)), 5000);
        moves.clear();
        // Seen from the image this point would be (10 - 48, 10 - 32) = (-38, -22), the value the
        // last check looks for.
        QTest::mouseMove(handle, QPoint(10, 10)); // outside, no button: not the image's
        QTest::mouseMove(handle, QPoint(48, 32));
        // Waiting for the later move, which enters at the image's top left pixel, gives the
        // earlier one time to be handled. Without that, its absence would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(moves.contains(QPoint(0, 0)), 5000);
        QVERIFY(!moves.contains(QPoint(-38, -22)));
    }

    void imageKeepsReportingWhileTheLeftButtonIsHeld_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("outsideReported");
        QTest::newRow("left button") << int(Qt::LeftButton) << true;
        QTest::newRow("right button") << int(Qt::RightButton) << false;
    }

    // The press lands inside the image and the moves go outside it. The right button's row shows
    // that it is the left button that counts, not just any held button.
    void imageKeepsReportingWhileTheLeftButtonIsHeld() {
        QFETCH(int, button);
        QFETCH(bool, outsideReported);
        QWidget window;
        window.resize(700, 450);
        auto* image = new MapView(QRect(48, 32, 500, 300), &window);
        QList<QPoint> moves;
        QObject::connect(image, &MapView::pointerMoved, &window,
                         [&](QPoint at) { moves.append(at); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWindow* handle = window.windowHandle();
        const auto pressed = Qt::MouseButton(button);
        QTest::mousePress(handle, pressed, {}, QPoint(48 + 10, 32 + 10));
        // Beyond every edge of the image: left of and below it, right of and above it.
        QTest::mouseMove(handle, QPoint(48 - 10, 32 + 310));
        // In the image's coordinates the two moves are (38 - 48, 342 - 32) = (-10, 310) and (568 -
        // 48, 12 - 32) = (520, -20). Both points still lie within the window of 700 x 450.
        QTest::mouseMove(handle, QPoint(48 + 520, 32 - 20));
        QTest::mouseRelease(handle, pressed, {}, QPoint(48 + 520, 32 - 20));
        QCOMPARE(moves.contains(QPoint(-10, 310)), outsideReported);
        QCOMPARE(moves.contains(QPoint(520, -20)), outsideReported);
    }

    // There is no picture until something is drawn. The small image is drawn unscaled at the top
    // left: pixel (9, 9) is its last blue one and (10, 10) the first beyond it. The picture keeps
    // the widget's size of 500 x 300, not the image's.
    void imageDrawsIntoAPictureOfItsOwnSize() {
        QWidget window;
        auto* image = new MapView(QRect(48, 32, 500, 300), &window);
        QVERIFY(!image->hasPicture());
        QImage small(10, 10, QImage::Format_RGB32);
        small.fill(QColor(0, 0, 255));
        image->drawImage(small);
        QVERIFY(image->hasPicture());
        QCOMPARE(image->picture().size(), QSize(500, 300));
        QCOMPARE(image->picture().pixel(9, 9), qRgb(0, 0, 255));
        QVERIFY(image->picture().pixel(10, 10) != qRgb(0, 0, 255));
    }

    // A full stop is added or not according to the last character alone. The rows fit a comparison
    // of character codes: blank, exclamation mark, closing bracket and the full stop itself get
    // none, while the slash, the next ASCII code after the full stop, gets one, as do digits and
    // letters.
    void errorDialogText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("ends in a letter") << "Ungültige Gleitkommaoperation"
                                          << "Ungültige Gleitkommaoperation.";
        QTest::newRow("ends in a non-ASCII letter") << "Gleitkommaüberlauf ü"
                                                    << "Gleitkommaüberlauf ü.";
        QTest::newRow("ends in a full stop") << "Fertig."
                                             << "Fertig.";
        QTest::newRow("ends in an exclamation mark") << "Halt!"
                                                     << "Halt!";
        QTest::newRow("ends in a digit") << "Fehler 7"
                                         << "Fehler 7.";
        QTest::newRow("ends in a closing bracket") << "Fehler (7)"
                                                   << "Fehler (7)";
        QTest::newRow("ends in a blank") << "Fehler "
                                         << "Fehler ";
        QTest::newRow("ends in a slash, after the full stop") << "a/"
                                                              << "a/.";
        QTest::newRow("empty") << ""
                               << "";
    }

    void errorDialogText() {
        QFETCH(QString, message);
        QFETCH(QString, text);
        // The namespace is needed: inside the class, the slot's own name hides the function under
        // test.
        QCOMPARE(tamvela::errorDialogText(message), text);
    }

    // The title is the file name without folder and last extension, its first character kept as it
    // is and the rest in lower case: "TAMVELA" becomes "Tamvela", but "tamVELA" becomes "tamvela".
    // A name that is all extension leaves an empty title.
    void applicationTitle_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("the program") << "/work/build/src/window/tamvela"
                                     << "tamvela";
        QTest::newRow("capitals and an extension") << "/usr/bin/TAMVELA.exe"
                                                   << "Tamvela";
        QTest::newRow("only the last extension goes") << "/opt/tam.vela.bin"
                                                      << "tam.vela";
        QTest::newRow("no folder") << "tamVELA"
                                   << "tamvela";
        QTest::newRow("a dotted folder") << "/home/a.b/Tamvela"
                                         << "Tamvela";
        QTest::newRow("umlauts") << "/x/ÜBER.exe"
                                 << "Über";
        QTest::newRow("nothing left") << "/x/.exe"
                                      << "";
    }

    void applicationTitle() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(tamvela::applicationTitle(path), title);
    }

    // The dialog's full stop rule must hold for errors that come through the guard too, and an
    // empty message still brings up one dialog, with empty text.
    void guardShowsTheErrorAndGoesOn_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("overflow") << "Gleitkommaüberlauf"
                                  << "Gleitkommaüberlauf.";
        QTest::newRow("ends with !") << "Nein!"
                                     << "Nein!";
        QTest::newRow("empty") << ""
                               << "";
    }

    void guardShowsTheErrorAndGoesOn() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // Set up before the guard runs, so that it is already watching when the dialog appears.
        DialogWatcher watcher;
        bool after = false;
        bool before = false;
        runGuarded([&] {
            before = true;
            // The text travels as UTF-8, which keeps the umlauts intact up to the dialog.
            throw Error(message.toStdString());
            after = true; // never reached: the handler is left at once
        });
        QVERIFY(before);
        QVERIFY(!after);
        QCOMPARE(watcher.count(), 1);
        QCOMPARE(watcher.dialogs().first().text, shown);
        QCOMPARE(watcher.dialogs().first().title,
                 tamvela::applicationTitle(QCoreApplication::applicationFilePath()));
        // The title comes from the path of the running program, so this pins the name of the test
        // executable: renaming it means changing this text as well.
        QCOMPARE(watcher.dialogs().first().title, QStringLiteral("window_controls_tests"));
        QCOMPARE(watcher.dialogs().first().icon, QMessageBox::Critical);
        QCOMPARE(watcher.dialogs().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void anErrorInAUserEventNeverReachesQt() {
        // A key on a track bar whose handler fails: reported, and the program carries on.
        DialogWatcher watcher;
        BarFixture f(Qt::Vertical, 0, 25, 9);
        struct Failing {
            // A standard exception rather than the program's own Error: the guard must catch this
            // kind too and show its text under the same full stop rule.
            void onChanged(int) { throw std::runtime_error("Gleitkommadivision durch Null"); }
        } failing;
        // The null receiver and slot match any connection of this signal, so the fixture's
        // recorder goes as well and reports stays empty in this test.
        QObject::disconnect(f.bar, &TrackBar::changed, nullptr, nullptr);
        QObject::connect(f.bar, &TrackBar::changed, &f.window,
                         guarded(&failing, &Failing::onChanged));
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTest::keyClick(f.bar, Qt::Key_Down);
        QCOMPARE(f.bar->position(), 10); // the control keeps its new state
        QCOMPARE(watcher.count(), 1);
        QCOMPARE(watcher.dialogs().first().text, QStringLiteral("Gleitkommadivision durch Null."));
        // A second failure brings a second dialog, so the first one has cut neither the connection
        // nor the guard.
        QTest::keyClick(f.bar, Qt::Key_Down);
        QCOMPARE(watcher.count(), 2);
    }

    void aRefusedTimerRaisesTheError() {
        // A timer that belongs to a thread without an event loop cannot be started, as when
        // the system has no timer left.
        QThread elsewhere;
        // Has no parent, as moveToThread requires, and is declared after the thread object so that
        // it is destroyed before it.
        QTimer timer;
        timer.setInterval(200);
        timer.moveToThread(&elsewhere);
        QString message;
        for (int attempt = 0; attempt < 2; ++attempt) { // and again: nothing stays behind
            // Each call covers one message, hence its place inside the loop. The test also fails
            // if the expected warning does not come, so this confirms that Qt really refused the
            // timer.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Timers can"));
            try {
                restartTimer(timer);
            } catch (const Error& error) {
                message = QString::fromUtf8(error.what());
            }
            QCOMPARE(message, QStringLiteral("Nicht genügend Timer verfügbar"));
            QVERIFY(!timer.isActive());
            // Without this, a second attempt that threw nothing would still find the first one's
            // text and pass.
            message.clear();
        }
        // The counterpart: a timer of the test's own thread starts through the same function, so
        // the refusals above come from the thread and not from the interval or the call.
        QTimer here;
        here.setInterval(200);
        restartTimer(here);
        QVERIFY(here.isActive());
        QVERIFY(here.timerId() > 0);
    }

    // Each axis takes half the free space and adds the area's origin: (1024 - 708) / 2 = 158 and
    // (768 - 434) / 2 = 167. With 30 pixels lost at the top it is 30 + (738 - 434) / 2 = 182.
    void placement_data() {
        QTest::addColumn<QRect>("available"); // the primary screen's area less its panels
        QTest::addColumn<QRect>("outer");     // the window, frame included
        QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << QRect(158, 167, 708, 434);
        QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080) << QRect(606, 323, 708, 434);
        QTest::newRow("a panel at the top") << QRect(0, 30, 1024, 738) << QRect(158, 182, 708, 434);
        QTest::newRow("the primary right of another screen")
            << QRect(1920, 0, 1920, 1080) << QRect(2526, 323, 708, 434);
        QTest::newRow("the primary below another screen")
            << QRect(0, 1080, 1024, 768) << QRect(158, 1247, 708, 434);
        QTest::newRow("the primary left of the origin")
            << QRect(-1024, 0, 1024, 768) << QRect(-866, 167, 708, 434);
        // The free space is odd on both axes: 315 / 2 gives 157 and 333 / 2 gives 166.
        QTest::newRow("the halving truncates toward zero")
            << QRect(0, 0, 1023, 767) << QRect(157, 166, 708, 434);
        QTest::newRow("the window's size") << QRect(0, 0, 708, 434) << QRect(0, 0, 708, 434);
        // The axes are treated separately. The width is cut from 708 to 640 and starts at 0, where
        // plain centring would give (640 - 708) / 2 = -34, off the screen; the height still fits
        // and is centred at (480 - 434) / 2 = 23.
        QTest::newRow("640 x 480: narrower, so as wide as the screen, centred in height")
            << QRect(0, 0, 640, 480) << QRect(0, 23, 640, 434);
        QTest::newRow("smaller both ways: the area's top left, the area's size")
            << QRect(0, 0, 600, 400) << QRect(0, 0, 600, 400);
        QTest::newRow("smaller, on a screen right of another")
            << QRect(1920, 20, 600, 400) << QRect(1920, 20, 600, 400);
    }

    void placement() {
        QFETCH(QRect, available);
        QFETCH(QRect, outer);
        const QRect place = layout::placementOnScreen(available, QSize(708, 434));
        QCOMPARE(place, outer);
        // Holds for the rows that fill the whole area too, since a QRect contains a rectangle
        // equal to itself.
        QVERIFY(available.contains(place));
    }
};

int main(int argc, char** argv) {
    return tamvela::testing::runWindowTest<TestControls>(argc, argv);
}

#include "tst_controls.moc"
