// The real program's window on a real X server (Xvfb, 1024 x 768, no window manager): it opens
// centred, shows the first map, and a picture of it is saved for a person to look at, in
// $TAMVELA_SCREENSHOT_DIR (window.png: the window; screen.png: the whole screen).
#include "window/label.h"
#include "window/tform1.h"
#include "window/window_globals.h"
#include "window_test_support.h"

#include <QDir>
#include <QPixmap>
#include <QScreen>

using namespace tamvela;

class TestScreenshot : public QObject {
    Q_OBJECT

private slots:
    void windowOnAnXServer() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X server (run under xvfb-run)");
        }
        resetWindowGlobals();
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE_WITH_TIMEOUT(form.mdLabel->text(), QStringLiteral("1000 m"), 20000);
        QCOMPARE(form.mhLabel->text(), QStringLiteral("600 m"));
        QCOMPARE(form.wLabel->text(), QStringLiteral("30°"));

        const QSize screen = QGuiApplication::primaryScreen()->size();
        QCOMPARE(form.frameGeometry().topLeft(), centredTopLeft(screen, QSize(708, 434)));
        if (screen == QSize(1024, 768)) {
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
        const QPoint mapOnScreen = form.Image1->mapToGlobal(QPoint(0, 0));
        for (const QPoint at : {QPoint(250, 150), QPoint(100, 250), QPoint(0, 0)}) {
            QCOMPARE(shot.pixelColor(mapOnScreen + at).rgb(),
                     form.Image1->picture().pixelColor(at).rgb());
        }
    }
};

int main(int argc, char** argv) {
    return tamvela::testing::runWindowTest<TestScreenshot>(argc, argv);
}

#include "tst_screenshot.moc"
