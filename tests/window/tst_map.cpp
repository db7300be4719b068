// The window's point evaluation and the map render: the Scenario formed from the controls, the two
// antenna labels, every pixel of the start map against the model, the antenna line, the axis
// labels, and a failing render.
#include "map/antenna_line.h"
#include "map/colour_rule.h"
#include "model/error.h"
#include "model/point_voltage.h"
#include "window/widgets/label.h"
#include "window/mainwindow.h"
#include "window/widgets/radiogroup.h"
#include "window/widgets/trackbar.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QtMath>

#include <memory>

using namespace tamvela;
using tamvela::testing::controls;
using tamvela::testing::DialogWatcher;

namespace {

// qRgb() sets the alpha byte to 255, and QImage::pixel() on an RGB32 image returns opaque values
// too, so these constants can be compared with a read pixel directly.
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlue = qRgb(0, 0, 255);

// A started window whose pending first render is cancelled, so each test renders itself.
std::unique_ptr<MainWindow> startedWindow() {
    // The window goes back by pointer because a QObject can be neither copied nor moved. With the
    // timer stopped, a test that later runs the event loop meets no render it did not ask for.
    auto form = std::make_unique<MainWindow>();
    controls(*form).redrawTimer->stop();
    return form;
}

// Types a power into its field, as the user would, and cancels the redraw that asks for.
void setPower(MainWindow& form, const QString& text) {
    controls(form).powerEdit->setText(text);
    controls(form).redrawTimer->stop();
}

// The pixels the antenna line covers in a map of this size, for this scenario and scale.
QImage lineMask(const Scenario& scenario, std::int32_t scale, QSize size) {
    // White is the "no line" value: a pixel that is still white after the drawing belongs to the
    // map, any other to the line. The mask ignores the isotropic switch, so the caller has to
    // check that itself. As it calls the line code under test, it proves where the line is laid
    // over the map, not that its geometry is right; theLineAtTheStartLeansRight checks fixed
    // pixels for that.
    QImage mask(size, QImage::Format_RGB32);
    mask.fill(Qt::white);
    drawAntennaLine(mask, antennaLine(scenario.txHeight, scenario.tiltDeg, scale, size.height()));
    return mask;
}

// What the map pixel (x, y) must be: the line where it runs, else the colour rule applied to
// the model's voltage at the pixel's point.
QRgb expectedPixel(const Scenario& scenario, std::int32_t scale, const QImage& line, int x, int y) {
    // An isotropic scenario shows no line, although the mask still contains one.
    if (!scenario.isotropic && line.pixel(x, y) != kWhite) {
        return line.pixel(x, y);
    }
    // Image rows count downwards and heights upwards, hence the subtraction. In a map of 300 rows
    // at 2 m a pixel, row 0 stands for 600 m and row 299 for 2 m, so height 0 has no row. Column 0
    // is distance 0, straight above the antenna.
    const double u = pointVoltage(scenario, x * scale, (line.height() - y) * scale);
    // The alpha byte is forced to opaque to match what pixel() returns for an RGB32 image;
    // otherwise equal colours could compare as different.
    return displayRgb(pixelColour(u)) | 0xFF000000;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to get its rows. Each test that needs a window builds its own, so no control setting
// carries over from one test or row to the next.
class TestMap : public QObject {
    Q_OBJECT

private slots:
    void scenarioFollowsTheControls_data() {
        QTest::addColumn<int>("xPosition");
        QTest::addColumn<int>("wPosition");
        QTest::addColumn<int>("refPosition");
        QTest::addColumn<bool>("ground");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<bool>("sphere");
        QTest::addColumn<double>("txHeight");
        QTest::addColumn<int>("tiltDeg");
        QTest::addColumn<int>("reflectivityPct");
        // The height slider counts down from the top in steps of 0.2 m: position 20 gives (25 -
        // 20) / 5 = 1.0 m. Tilt is ten degrees a position, so 3 gives 30. Reflectivity also runs
        // downwards, as 100 minus the position.
        QTest::newRow("start") << 20 << 3 << 0 << true << false << false << 1.0 << 30 << 100;
        QTest::newRow("antenna on the ground")
            << 25 << 3 << 0 << true << false << false << 0.0 << 30 << 100;
        QTest::newRow("antenna at the top")
            << 0 << 3 << 0 << true << false << false << 5.0 << 30 << 100;
        QTest::newRow("position 24: the double nearest 0.2")
            << 24 << 3 << 0 << true << false << false << 0.2 << 30 << 100;
        QTest::newRow("tilt at the left end, reflectivity at the bottom")
            << 20 << -10 << 50 << true << false << false << 1.0 << -100 << 50;
        // The three switches are the opposite of those in the rows above, and reflectivity
        // position 1 gives 99, which shows that single steps count.
        QTest::newRow("every switch turned")
            << 20 << 10 << 1 << false << true << true << 1.0 << 100 << 99;
    }

    void scenarioFollowsTheControls() {
        QFETCH(int, xPosition);
        QFETCH(int, wPosition);
        QFETCH(int, refPosition);
        QFETCH(bool, ground);
        QFETCH(bool, echo);
        QFETCH(bool, sphere);
        QFETCH(double, txHeight);
        QFETCH(int, tiltDeg);
        QFETCH(int, reflectivityPct);
        const auto form = startedWindow();
        // The button with id 3 is the band whose wavelength is expected as 0.693 below.
        controls(*form).bandGroup->button(3)->click();
        controls(*form).powerEdit->setText(QStringLiteral("2.5"));
        controls(*form).gainEdit->setText(QStringLiteral("1.5"));
        controls(*form).heightSlider->setPosition(xPosition);
        controls(*form).tiltSlider->setPosition(wPosition);
        controls(*form).reflectivitySlider->setPosition(refPosition);
        controls(*form).groundCheckBox->setChecked(ground);
        controls(*form).echoOnlyCheckBox->setChecked(echo);
        controls(*form).isotropicCheckBox->setChecked(sphere);

        // Nothing runs the event loop between the settings and this call, so the scenario has to
        // come from the controls as they stand now and not from an earlier redraw.
        const Scenario s = form->scenario();
        QCOMPARE(s.lambda, 0.693);
        QCOMPARE(s.P, 2.5);
        QCOMPARE(s.Gt, 1.5);
        // The impedance is not set by this test and has to be the same in each row.
        QCOMPARE(s.Z0, 377.0);
        QCOMPARE(s.txHeight, txHeight); // the nearest double: an exact comparison
        QCOMPARE(s.tiltDeg, tiltDeg);
        QCOMPARE(s.reflectivityPct, reflectivityPct);
        QCOMPARE(s.groundOn, ground);
        QCOMPARE(s.echoOnly, echo);
        QCOMPARE(s.isotropic, sphere);
    }

    void distanceZeroLeavesTheAntennaLabels_data() {
        QTest::addColumn<int>("height");
        // Heights are in metres. The antenna starts at 1.0 m, so height 1 at distance 0 is the
        // antenna's own point. At the starting scale of 2 m a pixel the lowest map row is 2 m and
        // the highest 300 * 2 = 600 m.
        QTest::newRow("ground") << 0;
        QTest::newRow("the antenna itself") << 1;
        QTest::newRow("bottom row") << 2;
        QTest::newRow("top row") << 600;
    }

    // Straight above the antenna the model takes its limit, and the antenna labels stay as they
    // are; the antenna itself has no voltage.
    void distanceZeroLeavesTheAntennaLabels() {
        QFETCH(int, height);
        const auto form = startedWindow();
        // The tilt is moved first and the captions are overwritten after it, so the marker text is
        // the last thing written before the evaluation. Had the evaluation refreshed the label, it
        // would read -40° instead of the marker.
        controls(*form).tiltSlider->setPosition(-4);
        controls(*form).heightLabel->setCaption(QStringLiteral("before"));
        controls(*form).tiltLabel->setCaption(QStringLiteral("before"));
        const double u = form->voltageAt(0, height);
        QCOMPARE(u, pointVoltage(form->scenario(), 0, height));
        QCOMPARE(u > 0, height != 1);
        QCOMPARE(controls(*form).heightLabel->text(), QStringLiteral("before"));
        QCOMPARE(controls(*form).tiltLabel->text(), QStringLiteral("before"));
    }

    void evaluationRefreshesTheAntennaLabels_data() {
        QTest::addColumn<int>("xPosition");
        QTest::addColumn<int>("wPosition");
        QTest::addColumn<QString>("xText");
        QTest::addColumn<QString>("wText");
        // Height is shown with one decimal even when it is whole, and tilt as whole degrees with
        // its sign only when negative.
        QTest::newRow("start") << 20 << 3 << "1.0m"
                               << "30°";
        QTest::newRow("the tilt slider at 5") << 20 << 5 << "1.0m"
                                              << "50°";
        QTest::newRow("negative tilt") << 20 << -10 << "1.0m"
                                       << "-100°";
        QTest::newRow("upright") << 20 << 0 << "1.0m"
                                 << "0°";
        QTest::newRow("position 24") << 24 << 3 << "0.2m"
                                     << "30°";
        QTest::newRow("top") << 0 << 3 << "5.0m"
                             << "30°";
        QTest::newRow("ground") << 25 << 3 << "0.0m"
                                << "30°";
    }

    void evaluationRefreshesTheAntennaLabels() {
        QFETCH(int, xPosition);
        QFETCH(int, wPosition);
        QFETCH(QString, xText);
        QFETCH(QString, wText);
        const auto form = startedWindow();
        controls(*form).heightSlider->setPosition(xPosition);
        controls(*form).tiltSlider->setPosition(wPosition);
        // The marker text shows that the evaluation itself writes the labels; without it, text
        // left by the slider changes could pass.
        controls(*form).heightLabel->setCaption(QStringLiteral("before"));
        controls(*form).tiltLabel->setCaption(QStringLiteral("before"));
        // The distance is not 0, which is what separates this case from
        // distanceZeroLeavesTheAntennaLabels.
        const double u = form->voltageAt(500, 300);
        QCOMPARE(u, pointVoltage(form->scenario(), 500, 300));
        QCOMPARE(controls(*form).heightLabel->text(), xText);
        QCOMPARE(controls(*form).tiltLabel->text(), wText);
    }

    void hiddenTiltLabelIsStillRefreshed() {
        const auto form = startedWindow();
        controls(*form).isotropicCheckBox->setChecked(true);
        QVERIFY(controls(*form).tiltLabel->isHidden());
        // The tilt changes only after the label is hidden, so the expected text, -2 * 10 = -20°,
        // cannot be left over from when it was visible.
        controls(*form).tiltSlider->setPosition(-2);
        form->voltageAt(10, 10);
        QCOMPARE(controls(*form).tiltLabel->text(), QStringLiteral("-20°"));
    }

    void negativePowerFailsAfterTheLabels() {
        const auto form = startedWindow();
        controls(*form).tiltSlider->setPosition(7);
        setPower(*form, QStringLiteral("-0.1"));
        // The labels are written before the model rejects the power, so a failing evaluation still
        // leaves them at the current sliders: position 7 gives 70°. The error reaches the direct
        // caller as an exception.
        QVERIFY_THROWS_EXCEPTION(Error, form->voltageAt(100, 10));
        QCOMPARE(controls(*form).tiltLabel->text(), QStringLiteral("70°"));
        QCOMPARE(controls(*form).heightLabel->text(), QStringLiteral("1.0m"));
    }

    void nothingBeforeStartUp() {
        // A window that is only laid out must ignore a redraw: it gets no picture, and the axis
        // labels keep the dashes of the layout.
        MainWindow form(MainWindow::Start::LayoutOnly);
        form.redrawMap();
        QVERIFY(!controls(form).map->hasPicture());
        QCOMPARE(controls(form).distanceAxisLabel->text(), QStringLiteral("-"));
        QCOMPARE(controls(form).heightAxisLabel->text(), QStringLiteral("-"));
        QCOMPARE(controls(form).tiltLabel->text(), QStringLiteral("0°"));
    }

    void everyPixelOfAMap_data() {
        QTest::addColumn<int>("scaleItem");
        QTest::addColumn<int>("wPosition");
        QTest::addColumn<bool>("sphere");
        QTest::addColumn<QString>("distanceText");
        QTest::addColumn<QString>("heightText");
        QTest::addColumn<bool>("lineSeen");
        // The axis texts are the map's size times the scale: 500 * 2 = 1000 m across and 300 * 2 =
        // 600 m up. Item 1 is 20 m a pixel (10000 m, 6000 m) and item 2 is 50 m a pixel (25000 m,
        // 15000 m).
        QTest::newRow("start map") << 0 << 3 << false << "1000 m"
                                   << "600 m" << true;
        QTest::newRow("start map, isotropic: no line") << 0 << 3 << true << "1000 m"
                                                       << "600 m" << false;
        QTest::newRow("10 km, upright antenna: up column 0") << 1 << 0 << false << "10000 m"
                                                             << "6000 m" << true;
        QTest::newRow("25 km, negative tilt: the line lies left of the picture")
            << 2 << -3 << false << "25000 m"
            << "15000 m" << false;
    }

    void everyPixelOfAMap() {
        QFETCH(int, scaleItem);
        QFETCH(int, wPosition);
        QFETCH(bool, sphere);
        QFETCH(QString, distanceText);
        QFETCH(QString, heightText);
        QFETCH(bool, lineSeen);
        const auto form = startedWindow();
        controls(*form).scaleGroup->button(scaleItem)->click();
        controls(*form).tiltSlider->setPosition(wPosition);
        controls(*form).isotropicCheckBox->setChecked(sphere);
        // Changing the controls asks for a redraw. It is cancelled so that the direct call below
        // is the one render this test looks at.
        controls(*form).redrawTimer->stop();

        form->redrawMap();

        const Scenario s = form->scenario();
        const std::int32_t metresPerPixel = form->metresPerPixel();
        const QImage line = lineMask(s, metresPerPixel, QSize(500, 300));
        const QImage& shown = controls(*form).map->picture();
        QCOMPARE(shown.size(), QSize(500, 300));
        // These flags are taken from the expected colours and guard the comparison itself: a
        // scenario that gave one flat colour would match pixel by pixel and prove little. Line
        // pixels count as coloured too, but the two rows without a visible line need a colour from
        // the rule.
        bool yellow = false;
        bool white = false;
        bool coloured = false;
        int blue = 0;
        for (int x = 0; x < 500; ++x) {
            for (int y = 0; y < 300; ++y) {
                const QRgb expected = expectedPixel(s, metresPerPixel, line, x, y);
                if (shown.pixel(x, y) != expected) {
                    // QFAIL returns from the test at the first wrong pixel, so one position is
                    // reported and not up to 150000.
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
                }
                yellow = yellow || expected == kYellow;
                white = white || expected == kWhite;
                coloured = coloured || (expected != kYellow && expected != kWhite);
                blue += expected == kBlue ? 1 : 0;
            }
        }
        QVERIFY(yellow || sphere); // isotropic, the start map is above 2 uV everywhere
        QVERIFY(white);
        QVERIFY(coloured);
        // This also shows that the colour rule gives no pure blue in the rows without a line, so
        // blue can be taken as the line's mark.
        QCOMPARE(blue > 0, lineSeen);
        QCOMPARE(controls(*form).distanceAxisLabel->text(), distanceText);
        QCOMPARE(controls(*form).heightAxisLabel->text(), heightText);
        QCOMPARE(controls(*form).tiltLabel->text(),
                 QString::number(wPosition * 10) + QStringLiteral("°"));
    }

    void theLineAtTheStartLeansRight() {
        const auto form = startedWindow();
        form->redrawMap();
        // 1 m at 2 m/pixel starts one row below the picture (y0 = 300); at 30 degrees the line
        // ends at (150, 40), so it crosses row 299 near column 0 and is blue at its far end.
        const QImage& shown = controls(*form).map->picture();
        // The end point fits a line of 300 pixels: 300 * sin 30° = 150 across, and 300 - 300 * cos
        // 30° is about 40 down from the top. One row before the end, the column is 150 * 259 /
        // 260, about 149.
        QCOMPARE(shown.pixel(149, 41), kBlue);
        QVERIFY(shown.pixel(150, 40) != kBlue); // the end point itself is not set
        // One row up from the start the line is at 150 / 260, about column 0.6, so rounding
        // decides between the two columns.
        QVERIFY(shown.pixel(0, 299) == kBlue || shown.pixel(1, 299) == kBlue);
        // At row 100 the line is near column 115, so this pixel lies well to its left.
        QVERIFY(shown.pixel(10, 100) != kBlue);
    }

    void aPointerAnywhereInAPixelsBlockIsOverThatPixel_data() {
        // On a scaled desktop the pointer's position has fractions of the layout's pixels.
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QPoint>("pixel");
        // A pixel owns the positions from its own number up to, but not including, the next. The
        // position must therefore be rounded down: 250.99 stays in 250, where rounding to nearest
        // would give 251.
        QTest::newRow("the block's corner") << QPointF(250.0, 150.0) << QPoint(250, 150);
        QTest::newRow("its middle, at a factor of 2") << QPointF(250.5, 150.5) << QPoint(250, 150);
        QTest::newRow("its far end") << QPointF(250.99, 150.99) << QPoint(250, 150);
        QTest::newRow("just before it") << QPointF(249.99, 149.5) << QPoint(249, 149);
        // Cutting off the fraction would turn -0.5 into 0 and put the pointer on the map; rounding
        // down gives -1. Outside the widget, Qt delivers moves while a button is held, hence the
        // press for this row.
        QTest::newRow("left of the map, held") << QPointF(-0.5, 10.25) << QPoint(-1, 10);
    }

    void aPointerAnywhereInAPixelsBlockIsOverThatPixel() {
        QFETCH(QPointF, position);
        QFETCH(QPoint, pixel);
        MainWindow form;
        MapView* const map = controls(form).map;
        QList<QPoint> reported;
        // The lambda runs directly inside sendEvent(), so the list is complete when that returns.
        // Comparing the whole list also checks that one move is reported once and that the press
        // reports nothing.
        connect(map, &MapView::pointerMoved, map, [&](QPoint at) { reported.append(at); });
        const Qt::MouseButtons held = position.x() < 0 ? Qt::LeftButton : Qt::NoButton;
        if (held != Qt::NoButton) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10),
                              map->mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(map, &press);
        }
        // A move event names no button of its own; the one held down goes in the buttons argument.
        QMouseEvent move(QEvent::MouseMove, position, map->mapToGlobal(position), Qt::NoButton,
                         held, Qt::NoModifier);
        QApplication::sendEvent(map, &move);
        QCOMPARE(reported, QList<QPoint>{pixel});
        // The readout is the column times the scale: column 250 at 2 m a pixel reads 500 m, and
        // column -1 reads -2 m.
        QCOMPARE(controls(form).distanceReadout->text(),
                 QStringLiteral("R: %1m").arg(pixel.x() * form.metresPerPixel()));
    }

    void theReadoutsPointIsThePointDrawn_data() {
        QTest::addColumn<qreal>("ratio");
        for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 device pixels a point").arg(ratio)))
                << ratio;
        }
    }

    void theReadoutsPointIsThePointDrawn() {
        // Every device pixel of a small map, drawn as the window draws it at that scale: the
        // point the readout names there is the point whose colour the screen shows.
        QFETCH(qreal, ratio);
        QImage picture(20, 6, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // Each pixel carries its own coordinates: (3, 2) becomes red 30, green 80. The
                // largest values, 190 and 200, fit in a byte, and blue stays 0 so that the
                // background can be told apart.
                picture.setPixel(x, y, qRgb(10 * x, 40 * y, 0));
            }
        }
        // A size that is not whole is rounded up: at 1.25 the six rows take 7.5 device rows, so
        // the screen gets 8 and the last is only partly covered.
        QImage screen(qCeil(picture.width() * ratio), qCeil(picture.height() * ratio),
                      QImage::Format_RGB32);
        screen.fill(Qt::blue);
        screen.setDevicePixelRatio(ratio);
        QPainter painter(&screen);
        // Smooth scaling is off by default in QPainter, so each device pixel takes the colour of
        // one source pixel. Blended colours would make the decoding below meaningless.
        painter.drawImage(0, 0, picture);
        painter.end();
        for (int dy = 0; dy < screen.height(); ++dy) {
            for (int dx = 0; dx < screen.width(); ++dx) {
                const QRgb shown = screen.pixel(dx, dy);
                // Whether a partly covered edge pixel gets painted is the painter's decision. One
                // left blue shows no map point, so there is nothing to compare.
                if (qBlue(shown) != 0) {
                    continue; // beyond the map's last point
                }
                const QPoint drawn(qRed(shown) / 10, qGreen(shown) / 40);
                QCOMPARE(MapView::pointAtDevicePixel(QPoint(dx, dy), ratio), drawn);
            }
        }
        // The last device column and row are the last point's, not off the map.
        QCOMPARE(MapView::pointAtDevicePixel(QPoint(qCeil(500 * ratio) - 1, qCeil(300 * ratio) - 1),
                                             ratio),
                 QPoint(499, 299));
    }

    void aFailingRenderLeavesTheShownMap() {
        const auto form = startedWindow();
        form->redrawMap();
        // A deep copy shares no pixel buffer with the shown map, so a render that wrote into that
        // buffer would be noticed.
        const QImage before = controls(*form).map->picture().copy();
        QCOMPARE(controls(*form).distanceAxisLabel->text(), QStringLiteral("1000 m"));

        // The labels would read 10000 m and 6000 m after a complete render.
        controls(*form).scaleGroup->button(1)->click();
        setPower(*form, QStringLiteral("-1"));
        controls(*form).tiltSlider->setPosition(6);
        // The failure comes after the tilt label is refreshed but before the picture and axis
        // labels are replaced, so the old map stays with the scale it was drawn at.
        QVERIFY_THROWS_EXCEPTION(Error, form->redrawMap());

        QCOMPARE(controls(*form).map->picture(), before);
        QCOMPARE(controls(*form).distanceAxisLabel->text(), QStringLiteral("1000 m"));
        QCOMPARE(controls(*form).heightAxisLabel->text(), QStringLiteral("600 m"));
        QCOMPARE(controls(*form).tiltLabel->text(),
                 QStringLiteral("60°")); // refreshed before the failure
    }

    void aFailingRenderIsReportedOnce() {
        // Through the timer, as the program runs it: one dialog, no picture, timer stopped.
        const auto form = startedWindow();
        // The watcher has to exist before the event loop runs, since the dialog opens from within
        // it.
        DialogWatcher watcher;
        // Typing the power starts the timer and setPower() stops it again, so the render counted
        // here is the one scheduled explicitly below.
        setPower(*form, QStringLiteral("-1"));
        form->scheduleRedraw();
        // This runs the event loop until the dialog is counted, for at most 20 seconds; the timer
        // can fire only while the loop runs.
        QTRY_COMPARE_WITH_TIMEOUT(watcher.count(), 1, 20000);
        QCOMPARE(watcher.dialogs().first().text,
                 QStringLiteral("Ungültige Gleitkommaoperation.\n"
                                "Leistung -1 W: die Leistung muss 0 oder mehr sein."));
        QVERIFY(!controls(*form).redrawTimer->isActive());
        QVERIFY(!controls(*form).map->hasPicture());
        QCOMPARE(controls(*form).distanceAxisLabel->text(), QStringLiteral("-"));
        // The wait keeps the event loop running, so a second render or dialog would have time to
        // show up before the count is checked again.
        QTest::qWait(500); // nothing retries by itself
        QCOMPARE(watcher.count(), 1);
    }
};

int main(int argc, char** argv) {
    // The helper's result becomes the exit code of the test program. The .moc include below is
    // needed because a class with Q_OBJECT is defined in this source file and not in a header.
    return tamvela::testing::runWindowTest<TestMap>(argc, argv);
}

#include "tst_map.moc"
