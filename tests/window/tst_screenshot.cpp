// The real program's window on a real X server (Xvfb, 1024 x 768, no window manager): it opens
// centred, shows the first map, and a picture of it is saved for a person to look at, in
// $TAMVELA_SCREENSHOT_DIR (window.png: the window; screen.png: the whole screen). It also
// takes the keyboard by itself, so hints and arrow keys work there.
#include "window/widgets/label.h"
#include "window/mainwindow.h"
#include "window/widgets/mapview.h"
#include "window/widgets/radiogroup.h"
#include "window/widgets/trackbar.h"
#include "window/window_layout.h"
#include "window_test_support.h"

#include <QCursor>
#include <QDir>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QToolTip>

using namespace tamvela;
using tamvela::testing::controls;

class TestScreenshot : public QObject {
    Q_OBJECT

private slots:
    void windowOnAnXServer() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server (run under xvfb-run)");
        }
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE_WITH_TIMEOUT(controls(form).distanceAxisLabel->text(),
                                  QStringLiteral("1000 m"), 20000);
        QCOMPARE(controls(form).heightAxisLabel->text(), QStringLiteral("600 m"));
        QCOMPARE(controls(form).tiltLabel->text(), QStringLiteral("30°"));

        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(form.frameGeometry().topLeft(),
                 layout::placementOnScreen(available, QSize(708, 434)).topLeft());
        if (available == QRect(0, 0, 1024, 768)) {
            QCOMPARE(form.frameGeometry().topLeft(), QPoint(158, 167));
        }
        QCOMPARE(form.frameGeometry().size(), QSize(708, 434));
        QCOMPARE(form.devicePixelRatio(), 1.0);

        QTest::qWait(300); // let the window settle on the screen before it is photographed
        const QString folder = qEnvironmentVariable("TAMVELA_SCREENSHOT_DIR");
        if (folder.isEmpty()) {
            return;
        }
        QVERIFY(QDir().mkpath(folder));
        const QPixmap window = form.grab();
        QCOMPARE(window.size(), form.size());
        QVERIFY(window.save(QDir(folder).filePath(QStringLiteral("window.png"))));
        const QPixmap whole = QGuiApplication::primaryScreen()->grabWindow(0);
        QVERIFY(!whole.isNull());
        QVERIFY(whole.save(QDir(folder).filePath(QStringLiteral("screen.png"))));
        // What the screen shows of the map is what the program drew.
        const QImage shot = whole.toImage();
        const QPoint mapOnScreen = controls(form).map->mapToGlobal(QPoint(0, 0));
        for (const QPoint at : {QPoint(250, 150), QPoint(100, 250), QPoint(0, 0)}) {
            QCOMPARE(shot.pixelColor(mapOnScreen + at).rgb(),
                     controls(form).map->picture().pixelColor(at).rgb());
        }
    }

    void opensActiveWithHintsAndArrowKeys() {
        // An X server without a window manager activates no window by itself; the program's
        // window must take the keyboard anyway, or no hint shows and no arrow key moves a
        // radio selection.
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server (run under xvfb-run)");
        }
        MainWindow form;
        controls(form).redrawTimer->stop(); // no render needed here
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY_WITH_TIMEOUT(form.isActiveWindow(), 20000);
        QCOMPARE(QApplication::focusWidget(), controls(form).heightSlider);

        // Resting the real pointer on a radio button of the scale group shows its group's hint.
        QWidget* const button = controls(form).scaleGroup->button(1);
        QCursor::setPos(button->mapToGlobal(QPoint(20, 5)));
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 20000);
        QCOMPARE(QToolTip::text(), QStringLiteral("Bereich der grafischen  Darstellung"));

        // Tab to the band group's selected button; Down selects the next band.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), controls(form).bandGroup->button(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(controls(form).bandGroup->itemIndex(), 2);
        QCOMPARE(form.scenario().lambda, 7.5);
    }
};

int main(int argc, char** argv) {
    return tamvela::testing::runWindowTest<TestScreenshot>(argc, argv);
}

#include "tst_screenshot.moc"
