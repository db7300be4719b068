// The help as a user meets it: F1 opens it with the colour key, its keys close it, the key stays
// whole with a sensitivity, and it says what the README says.
#include "settings/option_number.h"
#include "window/dialogs/help_window.h"
#include "window/mainwindow.h"
#include "window/menus/window_menus.h"
#include "window_test_support.h"

#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWindow>

#include <memory>
#include <string>

using namespace tamvela;
using tamvela::testing::controls;
using tamvela::testing::DialogWatcher;
using tamvela::testing::kPatienceMs;
using tamvela::testing::showNewWindow;

namespace {

// Whether the bottom row of image is one colour: nothing drawn is cut there.
bool bottomRowIsPlain(const QImage& image) {
    // Compares the bottom row with its own leftmost pixel, so the background may have whatever
    // colour it likes. An image without pixels passes, because the loop body does not run; the
    // caller checks the height first.
    const int y = image.height() - 1;
    for (int x = 1; x < image.width(); ++x) {
        if (image.pixel(x, y) != image.pixel(0, y)) {
            return false;
        }
    }
    return true;
}

} // namespace

// QtTest runs init() and cleanup() around every test and around every row of a data-driven one, so
// no help window or sensitivity carries over from one row to the next.
class TestHelp : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> form_;
    std::unique_ptr<DialogWatcher> dialogs_;

private slots:
    void init() { QVERIFY(showNewWindow(dialogs_, form_)); }
    void cleanup() {
        // The order matters: the watcher still exists while the window goes down. Left to the
        // destructor, the members would go in reverse order of declaration, the watcher first.
        form_.reset();
        dialogs_.reset();
    }

    void f1OpensTheHelpWithTheColourKey() {
        // The key goes to the native window and not to a chosen widget, so Qt's own focus and
        // shortcut handling has to bring it to the help.
        QTest::keyClick(form_->windowHandle(), Qt::Key_F1);
        HelpWindow* help = form_->menus()->helpWindow();
        QVERIFY(help != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(help->isVisible(), kPatienceMs);
        QCOMPARE(help->windowTitle(), QStringLiteral("Tamvela – Hilfe"));
        // With this attribute set, an open help window would keep the application running after
        // the main window has closed.
        QVERIFY(!help->testAttribute(Qt::WA_QuitOnClose));
        // Asks the document for the picture under its URL. A name the document cannot resolve
        // yields no image, and the null image has size 0 x 0, which the size check below rejects.
        const QVariant key = help->browser()->document()->resource(
            QTextDocument::ImageResource, QUrl(QStringLiteral("tamvela:farbschluessel")));
        const QImage image = key.value<QImage>();
        QVERIFY(image.width() > 100 && image.height() > 100);
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Die Karte lesen")));
    }

    void theHelpAndTheReadmeSayTheSame_data() {
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("readme");
        // Takes UTF-8 literals, since the phrases hold characters such as µ and ß. The first
        // phrase is sought in the help's HTML, tags included, the second in the README's Markdown.
        const auto row = [](const char* name, const char* help, const char* readme) {
            QTest::newRow(name) << QString::fromUtf8(help) << QString::fromUtf8(readme);
        };
        row("yellow", "<b>gelb</b>: unter 2 µV", "yellow: below 2 µV");
        row("white", "<b>weiß</b>: 2 bis 10 µV", "white: 2 to 10 µV");
        row("bands", "Vielfachen von 100 µV", "multiple of 100 µV");
        row("power", "<code>100mW</code>", "`100mW`");
        row("gain", "<code>2.15 dBi</code>", "`2.15 dBi`");
        row("Tab", "<b>Tab</b>", "Tab");
        row("arrows", "<b>Pfeiltasten</b>", "arrow keys");
        row("Shift", "(Shift)", "Shift");
        row("Ctrl+S", "(Ctrl+S)", "Ctrl+S");
        row("Menu key", "(Menu key)", "Menu key");
        row("F1", "<b>F1</b>", "F1");
        row("Ctrl+Q", "(Ctrl+Q)", "Ctrl+Q");
        // A menu item has the same wording in both texts and differs in the quotation marks alone:
        // Hilfe is sought as „Hilfe“ in the help and as "Hilfe" in the README.
        for (const char* item :
             {"Karte speichern…", "Abbildung speichern…", "Karte kopieren", "Empfindlichkeit…",
              "Einstellungen speichern…", "Einstellungen öffnen…", "868 MHz", "2,4 GHz",
              "Andere Frequenz…", "Hilfe"}) {
            QTest::newRow(item) << QStringLiteral("„%1“").arg(QString::fromUtf8(item))
                                << QStringLiteral("\"%1\"").arg(QString::fromUtf8(item));
        }
        row("sensitivity units", "<code>-95 dBm</code>", "-95 dBm");
        row("settings", "<code>tamvela-map --settings", "tamvela-map --settings");
    }

    void theHelpAndTheReadmeSayTheSame() {
        QFETCH(QString, help);
        QFETCH(QString, readme);
        QFile readmeFile(QStringLiteral(TAMVELA_README));
        QVERIFY2(readmeFile.open(QIODevice::ReadOnly), TAMVELA_README);
        const QString readmeText = QString::fromUtf8(readmeFile.readAll());
        // The leading line break ties the match to the start of a line. The search for the end
        // begins one character later, or it would find the same heading again; a ### heading does
        // not end the section, as its third character is no space.
        const qsizetype start = readmeText.indexOf(QStringLiteral("\n## Reading the map"));
        const qsizetype end = readmeText.indexOf(QStringLiteral("\n## "), start + 1);
        QVERIFY(start >= 0 && end > start);
        // Line breaks fall where they fall in either text.
        const QString section = readmeText.mid(start, end - start).simplified();
        // simplified() turns each run of white space into one space, so the phrases in the rows
        // must be written with single spaces too.
        const QString helpText = HelpWindow::helpHtml().simplified();
        QVERIFY2(helpText.contains(help), qPrintable(help));
        QVERIFY2(section.contains(readme), qPrintable(readme));
    }

    void theHelpClosesWithItsKeys_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    }

    void theHelpClosesWithItsKeys() {
        QFETCH(QKeySequence, keys);
        form_->menus()->showHelp();
        HelpWindow* const help = form_->menus()->helpWindow();
        // The keys are sent once the help is the active window, because a shortcut of a window
        // that is not active would not fire.
        QVERIFY(QTest::qWaitForWindowActive(help));
        QTest::keySequence(help->windowHandle(), keys);
        QTRY_VERIFY_WITH_TIMEOUT(!help->isVisible(), kPatienceMs);
        // The keys close the help alone; the main window must stay open behind it.
        QVERIFY(form_->isVisible());
    }

    void theHelpsColourKeyIsWholeWithASensitivity() {
        std::string problem;
        // The result is tested before it is dereferenced; when the text is refused, problem
        // supplies the message of the failure.
        const auto sensitivity = readThreshold("10uV", problem);
        QVERIFY2(sensitivity, problem.c_str());
        // Set before the help opens, so that the key is fetched with the threshold already in
        // force.
        form_->setSensitivity(*sensitivity);
        form_->menus()->showHelp();
        HelpWindow* const help = form_->menus()->helpWindow();
        const QImage key = help->browser()
                               ->document()
                               ->resource(QTextDocument::ImageResource,
                                          QUrl(QStringLiteral("tamvela:farbschluessel")))
                               .value<QImage>();
        // The legend's rows run below the map (300 points high); none is cut off.
        QVERIFY(key.height() > controls(*form_).map->height());
        QVERIFY(bottomRowIsPlain(key));
    }
};

int main(int argc, char** argv) {
    return tamvela::testing::runWindowTest<TestHelp>(argc, argv);
}

#include "tst_help.moc"
