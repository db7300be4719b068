// Keeping what the window shows: the map and the figure saved through the map's menu and its
// dialogs are the files tamvela-map writes for the same settings, and the copied map is the map.
#include "model/error.h"
#include "tool_run.h"
#include "window/mainwindow.h"
#include "window/menus/map_saving.h"
#include "window/startup/program.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tamvela;
using tamvela::testing::controls;
using tamvela::testing::DialogWatcher;
using tamvela::testing::kPatienceMs;

namespace {

// An unreadable file and an empty one both give an empty array, so two missing files would compare
// equal. The tests that compare saved files therefore check first that the tool's file is not
// empty.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file tamvela-map writes with these arguments and "-o" or "--figure" path.
QByteArray toolFile(std::vector<std::string> args, const std::string& option, const QString& path) {
    // The arguments arrive by value, so the caller's list keeps its contents. The option and its
    // path go last, for example "--power 0.1 --band 433 -o /tmp/x/tool-map.png".
    args.insert(args.end(), {option, path.toStdString()});
    const ToolRun run = runTool(args);
    // A failing tool only prints its error here. The caller notices the failure through the bytes
    // returned, which are empty when no file was written.
    if (run.status != 0) {
        qWarning("tamvela-map: %s", run.err.c_str());
    }
    return contentsOf(path);
}

// The bytes of address space this process has mapped, as ulimit -v counts them.
long addressSpaceInUse() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:")) {
            // The label has seven characters and the kernel gives the size in units of 1024 bytes.
            // A line "VmSize:  2048 kB" becomes "2048 kB" after trimming, then 2048, and 2048 *
            // 1024 = 2097152 is returned.
            return line.mid(7).trimmed().split(' ').constFirst().toLong() * 1024;
        }
    }
    return 0;
}

// A PDF names the moment it was made; everything else must be the same.
QByteArray withoutCreationDate(QByteArray bytes) {
    // Cuts from the key through its closing parenthesis: with the key at 100 and the parenthesis
    // at 130, 31 bytes go. Bytes without the key come back unchanged, so the PNG and SVG rows can
    // pass through here too.
    const qsizetype at = bytes.indexOf("/CreationDate (");
    if (at >= 0) {
        const qsizetype end = bytes.indexOf(')', at);
        bytes.remove(at, end + 1 - at);
    }
    return bytes;
}

// Types a path into the dialog's name field, as a user does.
void typeFileName(QFileDialog& dialog, const QString& path) {
    // "fileNameEdit" is the object name inside Qt's own file dialog; a platform's native dialog
    // has no such child. A failed check leaves only this helper, so the caller carries on with the
    // test already marked as failed.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setFocus();
    // With the proposed name selected, the first typed character replaces it; otherwise the path
    // would be added to that name.
    name->selectAll();
    QTest::keyClicks(name, path);
}

// Runs action while a poll answers the first modal file dialog with answer. The answer comes
// once the dialog has shown for a while, as a user's would: until its folder is read, the
// dialog may still put the proposed name back into its name field.
void answerFileDialog(const std::function<void()>& action,
                      const std::function<void(QFileDialog&)>& answer) {
    // The action does not return until its dialog is closed, so the answer has to come from a
    // timer that fires inside the dialog's event loop.
    QTimer poll;
    bool answered = false;
    int pollsSeen = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The order of the conditions matters: polls count only while a file dialog is the active
        // modal widget and is still unanswered. At 20 ms a poll, the 26th one answers, after about
        // half a second of showing.
        if (dialog != nullptr && !answered && ++pollsSeen > 25) {
            // Set before answering, because typing and accepting can process events, and another
            // timeout would then answer the same dialog twice.
            answered = true;
            answer(*dialog);
        }
    });
    poll.start(20);
    action();
    // Fails the test when the action returned without a file dialog having been answered, so a
    // menu item that opens nothing cannot pass.
    QVERIFY(answered);
}

} // namespace

// Drives a real window and compares what it saves with files from the command line tool, run with
// the same settings. Each test function, and each data row, gets a new window and dialog watcher
// from init() and loses them in cleanup(), so changed settings do not carry over. The temporary
// folder lives as long as the test object, so its files stay between tests; those that need known
// old contents write them first. File dialogs are answered by answerFileDialog(), while dialogs_
// records the messages shown.
class TestSaving : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> form_;
    std::unique_ptr<DialogWatcher> dialogs_;
    QTemporaryDir folder_;

    QString pathFor(const QString& name) const { return folder_.filePath(name); }

    // A started window whose first map is drawn, with some settings changed from the start.
    void openWindow() {
        // The watcher exists before the window, so a dialog shown while the window opens is
        // recorded too.
        dialogs_ = std::make_unique<DialogWatcher>();
        form_ = std::make_unique<MainWindow>();
        // The spy is connected before the window is shown, so the first redraw tick cannot be
        // missed.
        QSignalSpy ticks(controls(*form_).redrawTimer, &QTimer::timeout);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 1, kPatienceMs);
    }

    // Enters settings through the window's own controls. The power is text as a user would write
    // it, such as "100mW" or "0,5". The band is a button index: the tests pair 0 with the tool's
    // band 27, 2 with 40 and 3 with 433.
    void change(const char* powerText, int bandIndex) {
        controls(*form_).powerEdit->setText(QString::fromUtf8(powerText));
        controls(*form_).bandGroup->button(bandIndex)->click();
    }

private slots:
    void init() {
        QVERIFY(folder_.isValid());
        openWindow();
    }
    void cleanup() {
        // The window goes first, so the watcher is still there while the window is taken down.
        form_.reset();
        dialogs_.reset();
    }

    // The file name's ending selects the format. The upper case "PPM" row checks that the window
    // treats such an ending as the tool does.
    void theSavedMapIsTheToolsMap_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("PNG") << "map.png";
        QTest::newRow("BMP") << "map.bmp";
        QTest::newRow("PPM") << "map.PPM";
    }

    void theSavedMapIsTheToolsMap() {
        QFETCH(QString, name);
        // Saved at once after the changes: the map is drawn for them first.
        change("100mW", 3);
        form_->mapSaving()->saveMap(pathFor(name));
        // "100mW" in the window is 0.1 W for the tool, and button 3 is band 433. The "tool-"
        // prefix keeps the two files apart in the shared folder.
        const QByteArray expected = toolFile({"--power", "0.1", "--band", "433"}, "-o",
                                             pathFor(QStringLiteral("tool-") + name));
        // Without this check, a save and a tool run that both wrote nothing would compare as
        // equal.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(contentsOf(pathFor(name)), expected);
    }

    void theSavedFigureIsTheToolsFigure_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readout");
        QTest::newRow("PNG before the first move: no profile") << "figure.png" << false;
        QTest::newRow("PNG with the readout's height") << "figure.png" << true;
        QTest::newRow("SVG with the readout's height") << "figure.svg" << true;
        QTest::newRow("PDF with the readout's height") << "figure.pdf" << true;
    }

    void theSavedFigureIsTheToolsFigure() {
        QFETCH(QString, name);
        QFETCH(bool, readout);
        // The power is typed with a decimal comma, "0,5", and must mean the same as the tool's
        // "0.5".
        change("0,5", 0);
        controls(*form_).gainEdit->setText(QStringLiteral("2.15 dBi"));
        // The window's figures speak German.
        std::vector<std::string> args{"--power", "0.5",     "--band",     "27",
                                      "--gain",  "2.15dBi", "--language", "de"};
        if (readout) {
            // The pointer first goes to a corner, so that the next move is a real change of
            // position. That second position is given in the map's coordinates and converted to
            // the window's, which is what the window handle expects.
            QTest::mouseMove(form_->windowHandle(), QPoint(1, 1));
            QTest::mouseMove(form_->windowHandle(),
                             controls(*form_).map->mapTo(form_.get(), QPoint(250, 290)));
            // The readout must show its height before the save, because the figure takes the
            // height from it. The 20 m shown here is the value passed to the tool as "--profile
            // 20".
            QTRY_COMPARE_WITH_TIMEOUT(controls(*form_).heightReadout->text(),
                                      QStringLiteral("h: 20m"), kPatienceMs);
            args.insert(args.end(), {"--profile", "20"});
        }
        form_->mapSaving()->saveFigure(pathFor(name));
        const QByteArray expected =
            toolFile(args, "--figure", pathFor(QStringLiteral("tool-") + name));
        QVERIFY(!expected.isEmpty());
        // Byte for byte equality, apart from the creation date that only the PDF row carries.
        QCOMPARE(withoutCreationDate(contentsOf(pathFor(name))), withoutCreationDate(expected));
    }

    void theCopiedMapIsTheMap() {
        change("2.5", 2);
        form_->mapSaving()->copyMap();
        const QImage copied = QApplication::clipboard()->image();
        toolFile({"--power", "2.5", "--band", "40"}, "-o", pathFor(QStringLiteral("tool.png")));
        // QImage's comparison also looks at the pixel format, and the clipboard's image and the
        // loaded PNG may differ in that. Converting both to RGB32 leaves only the pixels to
        // compare.
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
                 QImage(pathFor(QStringLiteral("tool.png"))).convertToFormat(QImage::Format_RGB32));
    }

    // The rows fail at different stages: /dev/full can be opened but refuses every write with "no
    // space left", the missing folder prevents the file from being created, and the last name has
    // an ending the map has no format for.
    void aFailedSaveSaysWhy_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        // In German whatever the locale: the tests run under the C locale, where the C library
        // speaks English.
        QTest::newRow("a full disk") << "/dev/full"
                                     << "Auf dem Gerät ist kein Speicherplatz mehr verfügbar";
        QTest::newRow("a folder that is missing") << "missing/map.png"
                                                  << "Datei oder Verzeichnis nicht gefunden";
        QTest::newRow("a format the map is not saved in") << "map.jpg"
                                                          << ".jpg";
    }

    void aFailedSaveSaysWhy() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        // A temporary folder does not accept absolute names in filePath(), so /dev/full is used as
        // it stands and only relative names are placed in the folder.
        const QString target = path.startsWith(QLatin1Char('/')) ? path : pathFor(path);
        try {
            form_->mapSaving()->saveMap(target);
            // Reached only when the save returns without throwing. QFAIL leaves the function by
            // return, so the handler below does not see it.
            QFAIL("no error");
        } catch (const Error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(reason), e.what());
        }
    }

    void savesOnAFileSystemWithoutUnnamedFiles() {
        // FUSE, as many network and synced folders, has no unnamed temporary files; the window's
        // saves go through named ones there, new file or old, and leave nothing else behind.
        if (::geteuid() != 0 || ::access("/usr/bin/bindfs", X_OK) != 0 ||
            ::access("/dev/fuse", R_OK | W_OK) != 0) {
            QSKIP("needs root, /dev/fuse and bindfs");
        }
        const QString source = pathFor(QStringLiteral("source"));
        const QString mount = pathFor(QStringLiteral("mount"));
        QVERIFY(QDir().mkpath(source) && QDir().mkpath(mount));
        // A non-zero status from the shell means nothing was mounted, so the test is skipped
        // before the guard below exists and no unmount is tried.
        if (std::system(("bindfs '" + source + "' '" + mount + "' 2>/dev/null")
                            .toLocal8Bit()
                            .constData()) != 0) {
            QSKIP("bindfs cannot mount here");
        }
        // The pointer serves as a scope guard: a failed check returns early, and the folder must
        // still be unmounted before the temporary folder is removed. The lazy unmount detaches it
        // even if something still has it open.
        const std::unique_ptr<QString, void (*)(QString*)> unmount(
            new QString(mount), [](QString* m) {
                std::system(("umount -l '" + *m + "' 2>/dev/null").toLocal8Bit().constData());
                delete m;
            });
        const QString map = mount + QStringLiteral("/map.png");
        const QString figure = mount + QStringLiteral("/figure.pdf");
        // The first round creates both files and the second replaces them, which covers new and
        // existing targets.
        for (int round = 0; round < 2; ++round) {
            form_->mapSaving()->saveMap(map);
            form_->mapSaving()->saveFigure(figure);
        }
        QVERIFY(contentsOf(map).startsWith("\x89PNG"));
        QVERIFY(contentsOf(figure).startsWith("%PDF"));
        // Hidden and system entries are listed as well, so a leftover temporary file would show up
        // under any name. The list comes sorted by name, hence figure before map.
        QCOMPARE(QDir(mount).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{QStringLiteral("figure.pdf"), QStringLiteral("map.png")}));
    }

    void lowMemoryIsReportedAndTheOldFileKept() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reserves more address space than the limit allows");
#endif
        // Each save runs in a child process whose address space is limited to a little more
        // than it already uses: it saves, or says that memory ran out, and never crashes.
        int refused = 0;
        for (const long extraMegabytes : {1L, 4L, 8L, 16L, 32L, 64L, 128L}) {
            for (const QString& name :
                 {QStringLiteral("low-memory.pdf"), QStringLiteral("low-memory.png")}) {
                const QString path = pathFor(name);
                {
                    // The inner block closes the file, which puts "old" on disk before the child
                    // process starts.
                    QFile file(path);
                    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                    file.write("old");
                }
                int pipeEnds[2];
                QVERIFY(::pipe(pipeEnds) == 0);
                // The child inherits a copy of the window and both ends of the pipe. The limit is
                // set there alone, so the test process keeps its own memory allowance.
                const pid_t pid = ::fork();
                if (pid == 0) {
                    ::close(pipeEnds[0]);
                    rlimit limit{};
                    ::getrlimit(RLIMIT_AS, &limit);
                    // Only the soft limit changes; the hard one stays as read. With 600 MB in use
                    // and 4 MB extra, the child may map 604 MB in all.
                    limit.rlim_cur =
                        static_cast<rlim_t>(addressSpaceInUse() + extraMegabytes * 1024 * 1024);
                    ::setrlimit(RLIMIT_AS, &limit);
                    std::string report = "saved";
                    try {
                        form_->mapSaving()->saveFigure(path);
                    } catch (const Error& e) {
                        report = e.what();
                    }
                    // The exit code says whether the report was sent, not whether the save worked.
                    // _exit() skips destructors and exit handlers, so the child neither removes
                    // the parent's temporary folder nor runs the remaining tests.
                    const bool sent = ::write(pipeEnds[1], report.data(), report.size()) >= 0;
                    ::_exit(sent ? 0 : 3);
                }
                ::close(pipeEnds[1]);
                std::string report;
                char buffer[512];
                // Reads until the pipe's end, which comes only once all write ends are closed;
                // that is why the parent closed its own first. Reading before waiting also means
                // the child cannot hang on a full pipe.
                for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
                    report.append(buffer, static_cast<std::size_t>(n));
                }
                ::close(pipeEnds[0]);
                int status = 0;
                QCOMPARE(::waitpid(pid, &status, 0), pid);
                const QString what = name +
                                     QStringLiteral(" with %1 MB more: ").arg(extraMegabytes) +
                                     QString::fromStdString(report);
                // A child killed by a signal has not exited normally and fails here, and so does
                // one that could not send its report.
                QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(what));
                // Just two outcomes pass: the file was replaced, or the exact low memory message
                // came back and the old contents are untouched.
                if (report == "saved") {
                    QVERIFY2(contentsOf(path) != "old", qPrintable(what));
                } else {
                    ++refused;
                    QVERIFY2(report == (path + QStringLiteral(" kann nicht gespeichert werden: "
                                                              "zu wenig Arbeitsspeicher"))
                                           .toStdString(),
                             qPrintable(what));
                    QCOMPARE(contentsOf(path), QByteArray("old"));
                }
            }
        }
        QVERIFY2(refused > 0, "no limit was low enough to refuse a save");
    }

    void aFailedSaveThroughTheMenuShowsWhyAndKeepsTheOldFile() {
        const QString kept = pathFor(QStringLiteral("kept.png"));
        {
            // The block closes the file, so "old" is written out before the size limit applies.
            QFile file(kept);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("old");
        }
        // A file size limit fails the write even for root; the signal it raises is ignored, as
        // the program does.
        const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        // A changed copy keeps the hard limit as it was, so the saved values can be put back
        // afterwards.
        rlimit small = previous;
        // The three bytes of "old" fit within 16, but a PNG does not: its signature and first
        // chunk alone are longer. The write therefore fails partway.
        small.rlim_cur = 16;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        answerFileDialog([&] { form_->mapSaving()->saveMapAction()->trigger(); },
                         [&](QFileDialog& dialog) {
                             // The target exists, so accepting would otherwise open the replace
                             // question, and nothing here would answer it.
                             dialog.setOption(QFileDialog::DontConfirmOverwrite);
                             typeFileName(dialog, kept);
                             // accept() is protected in QFileDialog, so it is called by name
                             // through the meta-object.
                             QMetaObject::invokeMethod(&dialog, "accept");
                         });
        ::setrlimit(RLIMIT_FSIZE, &previous);
        // The file size limit is lifted first, so no write can raise the signal once its earlier
        // handling is back. Both are restored before the checks, as a failed check would return
        // and leave them set for later tests.
        std::signal(SIGXFSZ, previousSignal);
        // The watcher holds the error message alone; the file dialog answered above is not
        // counted.
        QCOMPARE(dialogs_->count(), 1);
        QVERIFY2(dialogs_->dialogs().first().text.contains(QStringLiteral("Die Datei ist zu groß")),
                 qPrintable(dialogs_->dialogs().first().text));
        QVERIFY2(dialogs_->dialogs().first().text.contains(kept),
                 qPrintable(dialogs_->dialogs().first().text + QLatin1String(" / ") + kept));
        QCOMPARE(contentsOf(kept), QByteArray("old"));
        // The next dialog does not start where saving failed.
        QVERIFY(QDir(form_->mapSaving()->startFolder()).canonicalPath() !=
                QDir(folder_.path()).canonicalPath());
        QCOMPARE(QDir(folder_.path())
                     .entryList(QDir::Files | QDir::Hidden)
                     .filter(QStringLiteral("kept")),
                 QStringList{QStringLiteral("kept.png")}); // no temporary file left behind
    }

    void theDialogsStartInThePicturesFolderWithANameFromTheSettings() {
        change("0.1", 3);
        controls(*form_).scaleGroup->button(1)->click();
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // A system may name a pictures folder that does not exist; the dialog is then expected to
        // start in the home folder.
        const QString start = QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
        // Declared outside the answer because the path is needed again after the dialog has
        // closed.
        QString figurePath;
        // Ctrl+S opens the figure's dialog wherever the focus is.
        controls(*form_).powerEdit->setFocus();
        QApplication::setActiveWindow(form_.get());
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        answerFileDialog(
            [&] { QTest::keyClick(controls(*form_).powerEdit, Qt::Key_S, Qt::ControlModifier); },
            [&](QFileDialog& dialog) {
                QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(start).canonicalPath());
                const auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name != nullptr);
                // The proposed name is built from the settings: button 3 gives 433MHz and scale
                // button 1 gives 10km. The figure adds "-abbildung", while the map's name below
                // goes without it.
                QCOMPARE(name->text(), QStringLiteral("tamvela-433MHz-10km-abbildung.png"));
                QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
                figurePath = pathFor(QStringLiteral("by-ctrl-s.png"));
                typeFileName(dialog, figurePath);
                QMetaObject::invokeMethod(&dialog, "accept");
            });
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(figurePath), kPatienceMs);
        // The next dialog starts in the folder of the last file saved.
        answerFileDialog([&] { form_->mapSaving()->saveMapAction()->trigger(); },
                         [&](QFileDialog& dialog) {
                             const auto* name =
                                 dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                             QVERIFY(name != nullptr);
                             QCOMPARE(name->text(), QStringLiteral("tamvela-433MHz-10km.png"));
                             QCOMPARE(QDir(dialog.directory()).canonicalPath(),
                                      QDir(folder_.path()).canonicalPath());
                             // Cancelling must end quietly: the check after this expects no
                             // message to have been shown for either dialog.
                             dialog.reject();
                         });
        QCOMPARE(dialogs_->count(), 0);
    }

    void qtsOwnDialogsSpeakGerman() {
        // The translations come from the installed Qt, so the test fails here with the package's
        // name instead of at a puzzling text comparison later.
        QVERIFY2(installQtTranslations(*qApp), "Qt's German texts (qt6-translations-l10n)");
        answerFileDialog(
            [&] { form_->mapSaving()->saveMapAction()->trigger(); },
            [&](QFileDialog& dialog) {
                auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                QVERIFY(buttons != nullptr);
                QStringList texts;
                for (const QAbstractButton* button : buttons->buttons()) {
                    // The ampersand marks the keyboard shortcut and is not part of the visible
                    // word, so "&Speichern" counts as "Speichern".
                    texts << button->text().remove(QLatin1Char('&'));
                }
                // The order of dialog buttons depends on the platform's style; sorting makes the
                // comparison independent of it.
                texts.sort();
                QCOMPARE(texts,
                         QStringList({QStringLiteral("Abbrechen"), QStringLiteral("Speichern")}));
                dialog.reject();
            });
        // The replace question and a field's own menu too.
        QCOMPARE(QCoreApplication::translate("QFileDialog",
                                             "%1 already exists.\nDo you want to replace it?"),
                 QStringLiteral("Die Datei %1 existiert bereits.\nSoll sie überschrieben werden?"));
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Kopieren"));
    }

    void theMapsMenu() {
        QMenu* menu = form_->mapSaving()->menu();
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            texts << action->text();
        }
        // The saving items come first; the band, sensitivity, settings and help follow them.
        QCOMPARE(texts.mid(0, 3), QStringList({QStringLiteral("Karte speichern…"),
                                               QStringLiteral("Abbildung speichern…"),
                                               QStringLiteral("Karte kopieren")}));
        QCOMPARE(form_->mapSaving()->saveFigureAction()->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_S));
        MapView* map = controls(*form_).map;
        // The event carries the position twice, in the map's own coordinates and on the screen, as
        // a real right click would.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(100, 100),
                                map->mapToGlobal(QPoint(100, 100)));
        QApplication::sendEvent(map, &event);
        // The menu has to open without blocking, because sendEvent() must return before this wait
        // can see it.
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), kPatienceMs);
        // Closed here so that cleanup() does not destroy the window with its menu still open.
        menu->hide();
    }
};

int main(int argc, char** argv) {
    return tamvela::testing::runWindowTest<TestSaving>(argc, argv);
}

#include "tst_saving.moc"
