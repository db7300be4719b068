// What the window offers beyond its controls: every band from the band group's menu, the
// receiver's sensitivity, settings files that tamvela-map reads too, and Ctrl+Q. The help has
// tests of its own.
#include "model/bands.h"
#include "model/error.h"
#include "model/grounds.h"
#include "settings/settings_file.h"
#include "tool_run.h"
#include "window/band_choice.h"
#include "window/dialogs/frequency_dialog.h"
#include "window/dialogs/sensitivity_dialog.h"
#include "window/mainwindow.h"
#include "window/menus/map_saving.h"
#include "window/menus/window_menus.h"
#include "window/window_setup.h"
#include "window_test_support.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>

#include <memory>

#include <sys/stat.h>

using namespace tamvela;
using tamvela::testing::controls;
using tamvela::testing::DialogWatcher;
using tamvela::testing::kPatienceMs;

// Drives a started MainWindow through its menus, dialogs and files and checks what it holds
// afterwards; saved maps and figures are compared byte for byte with those tamvela-map writes for
// the same settings. Before each test or data row init() makes a dialog watcher and then a window
// whose first redraw tick has come, and cleanup() takes them down in reverse. The temporary folder
// is shared by the whole run, so a row may overwrite a file of the row before. The metatype lets a
// WindowSetup travel through a test data column.
Q_DECLARE_METATYPE(tamvela::WindowSetup)

namespace {

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check here returns from this helper only: the test is marked as failed but its caller
// runs on. Truncating matters because rows reuse one file name in the shared folder, and the file
// is closed on return, so that a reader finds the whole text.
void writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

// Runs the tool with the option and path added at the end and returns the file it wrote. The
// arguments are taken by value, so the caller's list stays as it was. A failing run only leaves a
// warning in the log with the tool's own message; the failure shows in the caller's comparison.
QByteArray toolFile(std::vector<std::string> args, const std::string& option, const QString& path) {
    args.insert(args.end(), {option, path.toStdString()});
    const ToolRun run = runTool(args);
    if (run.status != 0) {
        qWarning("tamvela-map: %s", run.err.c_str());
    }
    return contentsOf(path);
}

// For texts known to be valid thresholds only: the result is dereferenced unchecked and the
// problem text is dropped.
Threshold thresholdOf(const char* text) {
    std::string problem;
    return *readThreshold(text, problem);
}

// Finds the first action with exactly this text, a submenu's entry included, and gives null if
// there is none. The tests here compare the menu's whole list of texts first, so the item they
// then use is known to be there.
QAction* actionNamed(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// Separators are left out, so the lists expected in the tests name the items in order but not how
// they are grouped.
QStringList actionTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

} // namespace

// Every slot works on the window that init() made for it. Tests that need a second window, to see
// settings arrive in one that never held them, call startedWindow() themselves.
class TestBandsSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> form_;
    // Made before the window and destroyed after it, so it is in place for a dialog that opens
    // while the window starts or closes.
    std::unique_ptr<DialogWatcher> dialogs_;
    QTemporaryDir folder_;

    QString pathFor(const QString& name) const { return folder_.filePath(name); }

    // Returns a window that is on the screen and has had its first redraw tick, or null if either
    // did not come in time. It returns a value, so it cannot use QVERIFY; its callers check the
    // pointer.
    std::unique_ptr<MainWindow> startedWindow() {
        auto form = std::make_unique<MainWindow>();
        // The spy is connected before the window is shown, so that no tick can pass unseen.
        QSignalSpy ticks(controls(*form).redrawTimer, &QTimer::timeout);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) {
            return nullptr;
        }
        QTest::qWait(1); // let the first tick come through the event loop below
        // wait() notices only ticks that come while it waits. One that came earlier, during the
        // exposure or the short wait above, is already in the list, and that is enough.
        if (!ticks.wait(kPatienceMs) && ticks.isEmpty()) {
            return nullptr;
        }
        return form;
    }

private slots:
    void init() {
        QStandardPaths::setTestModeEnabled(true); // the recent files: not the user's own list
        QVERIFY(folder_.isValid());
        dialogs_ = std::make_unique<DialogWatcher>();
        form_ = startedWindow();
        QVERIFY(form_ != nullptr);
    }
    void cleanup() {
        // The window goes first, while the watcher is still there.
        form_.reset();
        dialogs_.reset();
    }

    // The wavelength in metres is 299.792458, the speed of light in millions of metres per second,
    // divided by the frequency in MHz: for 2400 that is 0.124914 m. The last column differs from
    // the caption where the window writes "2,4 GHz" and the figure "2400 MHz".
    void theBandMenuOffersEveryBand_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("lambda");
        QTest::addColumn<QString>("figureText");
        QTest::newRow("868 MHz") << "868 MHz"
                                 << "868 MHz" << 299.792458 / 868 << "868 MHz";
        QTest::newRow("2,4 GHz") << "2,4 GHz"
                                 << "2,4 GHz" << 299.792458 / 2400 << "2400 MHz";
    }

    void theBandMenuOffersEveryBand() {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(double, lambda);
        QFETCH(QString, figureText);
        const auto c = controls(*form_);
        QMenu* menu = form_->menus()->bandMenu();
        // Checked before the item is looked up by its text, which would otherwise give a null
        // action to trigger.
        QCOMPARE(actionTexts(*menu),
                 QStringList({"868 MHz", "2,4 GHz", QStringLiteral("Andere Frequenz…")}));
        actionNamed(*menu, item)->trigger();
        QCOMPARE(form_->scenario().lambda, lambda);
        QCOMPARE(c.bandGroup->title(), caption);
        // A band from the menu has no radio button of its own, so none may stay selected; the
        // group's title carries the band's name instead.
        QCOMPARE(c.bandGroup->itemIndex(), -1);
        QCOMPARE(QString::fromStdString(form_->figureSettings().bandText), figureText);
        QVERIFY(controls(*form_).redrawTimer->isActive());
        // A click on a radio button returns to it, and the caption to "Band".
        c.bandGroup->button(1)->click();
        // The bands with a radio button keep their own rounded wavelength: 8.57 m here, where
        // 299.792458 / 35 would give 8.5655.
        QCOMPARE(form_->scenario().lambda, 8.57);
        QCOMPARE(c.bandGroup->title(), QStringLiteral("Band"));
        QCOMPARE(c.bandGroup->itemIndex(), 1);
        QCOMPARE(form_->figureSettings().bandText, std::string("35 MHz"));
    }

    // Holds the texts and their order, so an item added, renamed or moved in the map menu has to
    // be entered here too.
    void theMapMenuHasTheBandsAndTheNewItems() {
        const QStringList texts = actionTexts(*form_->mapSaving()->menu());
        QCOMPARE(
            texts,
            QStringList(
                {QStringLiteral("Karte speichern…"), QStringLiteral("Abbildung speichern…"),
                 QStringLiteral("Karte kopieren"), QStringLiteral("Band"), QStringLiteral("Boden"),
                 QStringLiteral("Empfänger"), QStringLiteral("Empfindlichkeit…"),
                 QStringLiteral("Einstellungen speichern…"),
                 QStringLiteral("Einstellungen öffnen…"), QStringLiteral("Zuletzt geöffnet"),
                 QStringLiteral("Flug öffnen…"), QStringLiteral("Flug schließen"),
                 QStringLiteral("Einstellungen an Flug anpassen"), QStringLiteral("Hilfe")}));
        const QAction* band = actionNamed(*form_->mapSaving()->menu(), QStringLiteral("Band"));
        // Both places must show the same menu object and not a copy, so that a change to the band
        // menu appears in both.
        QCOMPARE(band->menu(), form_->menus()->bandMenu());
    }

    // The dialog reads plain MHz as the tool's --frequency does, and beyond that a frequency
    // as a pilot writes it, with its unit, which the tool refuses.
    void aFrequencyIsReadAsTheToolReadsItOrWithItsUnit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("megahertz");
        // The dialog and the tool have a column each because they differ where a known unit
        // follows a number in range: "2,4 GHz" is 2400 for the dialog and refused by the tool. The
        // limits of 1 MHz and 100 GHz are themselves allowed. Where nothing is taken, megahertz is
        // a filler and is not compared.
        QTest::addColumn<bool>("toolTakes");
        QTest::newRow("a decimal comma") << "144,5" << true << 144.5 << true;
        QTest::newRow("a decimal point, blanks around") << " 144.5 " << true << 144.5 << true;
        QTest::newRow("an exponent") << "2.4e3" << true << 2400.0 << true;
        QTest::newRow("the lowest, 1 MHz") << "1" << true << 1.0 << true;
        QTest::newRow("the highest, 100 GHz") << "100000" << true << 100000.0 << true;
        QTest::newRow("below 1 MHz") << "0,5" << false << 0.0 << false;
        QTest::newRow("above 100 GHz") << "100001" << false << 0.0 << false;
        QTest::newRow("zero") << "0" << false << 0.0 << false;
        QTest::newRow("below zero") << "-5" << false << 0.0 << false;
        QTest::newRow("nothing") << "" << false << 0.0 << false;
        QTest::newRow("beyond any number") << "1e400" << false << 0.0 << false;
        QTest::newRow("915 MHz") << "915 MHz" << true << 915.0 << false;
        QTest::newRow("the unit close up") << "868MHz" << true << 868.0 << false;
        QTest::newRow("2,4 GHz") << "2,4 GHz" << true << 2400.0 << false;
        QTest::newRow("5.8GHz") << "5.8GHz" << true << 5800.0 << false;
        QTest::newRow("100 GHz, the highest") << "100 GHz" << true << 100000.0 << false;
        QTest::newRow("beyond 100 GHz") << "101 GHz" << false << 0.0 << false;
        QTest::newRow("a unit alone") << "GHz" << false << 0.0 << false;
        QTest::newRow("a unit not known") << "915 kHz" << false << 0.0 << false;
        // Upper and lower case count in a unit, so the small m is not read as mega.
        QTest::newRow("milli, not mega") << "915 mHz" << false << 0.0 << false;
        QTest::newRow("two units") << "2 GHz MHz" << false << 0.0 << false;
    }

    void aFrequencyIsReadAsTheToolReadsItOrWithItsUnit() {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(double, megahertz);
        QFETCH(bool, toolTakes);
        QString problem;
        const auto read = readMegahertz(text, problem);
        QCOMPARE(read.has_value(), taken);
        // A reading gives either a number or a problem, never both and never neither.
        QCOMPARE(problem.isEmpty(), taken);
        if (taken) {
            QCOMPARE(*read, megahertz);
        } else {
            // The message has to quote the text as typed, without the blanks around it.
            QVERIFY2(problem.contains(text.trimmed()), qPrintable(problem));
        }
        // The --at point gives the tool something to print without writing a file; its exit status
        // alone tells whether it took the frequency.
        const ToolRun run = runTool({"--frequency", text.toStdString(), "--at", "100,10"});
        QCOMPARE(run.status == 0, toolTakes);
    }

    // Calls accept() directly instead of opening the dialog, so no event loop has to be left. A
    // bad text must keep the dialog from being accepted and show the problem; a good one after it
    // must go through in the same dialog.
    void theFrequencyDialogKeepsABadTextAndTakesAGoodOne() {
        FrequencyDialog dialog(form_.get(), std::nullopt);
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("frequencyEdit"));
        auto* problem = dialog.findChild<QLabel*>(QStringLiteral("frequencyProblem"));
        QVERIFY(edit != nullptr && problem != nullptr);
        edit->setText(QStringLiteral("abc"));
        dialog.accept();
        // Rejected is also the result a dialog starts with, so this shows that accept() did not
        // close it.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // isHidden() is asked because the dialog is never shown: isVisible() would be false for
        // its label in either case.
        QVERIFY(!problem->isHidden());
        QVERIFY(!dialog.megahertz());
        edit->setText(QStringLiteral("144,5"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(*dialog.megahertz(), 144.5);
        // Chosen, it names the band as the window writes it and as the tool does.
        form_->chooseBand(BandChoice::frequency(*dialog.megahertz()));
        QCOMPARE(controls(*form_).bandGroup->title(), QStringLiteral("144,5 MHz"));
        QCOMPARE(form_->figureSettings().bandText, std::string("144.5 MHz"));
        QVERIFY(form_->figureSettings().frequencyGiven);
        // One frequency has three spellings: the title "144,5 MHz", the figure's "144.5 MHz" with
        // a decimal point, and the file name's with a comma and no blank.
        QCOMPARE(form_->settingsName(), QStringLiteral("tamvela-144,5MHz-1km"));
    }

    // Three ways through the dialog: a bad unit is refused, a good value is taken with its text,
    // and the button for no sensitivity clears it.
    void theSensitivityDialogSetsAndClears() {
        SensitivityDialog dialog(form_.get(), std::nullopt);
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("sensitivityEdit"));
        auto* problem = dialog.findChild<QLabel*>(QStringLiteral("sensitivityProblem"));
        auto* none = dialog.findChild<QPushButton*>(QStringLiteral("noSensitivityButton"));
        QVERIFY(edit != nullptr && problem != nullptr && none != nullptr);
        edit->setText(QStringLiteral("-95 dBx"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!problem->isHidden());
        edit->setText(QStringLiteral("-95 dBm"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.sensitivity()->text, std::string("-95 dBm"));
        // The second dialog starts from the first one's result, so the text as typed has to
        // survive in the threshold and come back into the field.
        SensitivityDialog again(form_.get(), dialog.sensitivity());
        QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("sensitivityEdit"))->text(),
                 QStringLiteral("-95 dBm"));
        again.findChild<QPushButton*>(QStringLiteral("noSensitivityButton"))->click();
        // Clearing counts as accepting. Accepted without a value means no sensitivity, which a
        // caller can tell from a cancelled dialog, whose result is Rejected.
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QVERIFY(!again.sensitivity());
    }

    // The two thresholds lie at the extremes, so the answer does not hang on the exact voltage at
    // the point: each voltage reaches 0 uV, and 120 dBuV is 10^(120/20) = 1,000,000 uV, far above
    // what the point receives. The sentences write µ where the input has a plain u.
    void theReadoutSaysWhetherThePointReachesTheSensitivity_data() {
        QTest::addColumn<QString>("sensitivity");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("none: the hint alone") << ""
                                              << "";
        QTest::newRow("0 uV: every point reaches it") << "0uV"
                                                      << "Über der Empfindlichkeit von 0 µV";
        QTest::newRow("a million uV: none does") << "120dBuV"
                                                 << "Unter der Empfindlichkeit von 120 dBµV";
    }

    void theReadoutSaysWhetherThePointReachesTheSensitivity() {
        QFETCH(QString, sensitivity);
        QFETCH(QString, sentence);
        if (!sensitivity.isEmpty()) {
            form_->setSensitivity(thresholdOf(sensitivity.toUtf8().constData()));
        }
        // The row before left the cursor on the same point, and a move to where it already is
        // would report nothing; hence the step to the corner first.
        QTest::mouseMove(form_->windowHandle(), QPoint(1, 1));
        QTest::mouseMove(form_->windowHandle(),
                         controls(*form_).map->mapTo(form_.get(), QPoint(250, 150)));
        const Label* readout = controls(*form_).voltageReadout;
        QTRY_VERIFY_WITH_TIMEOUT(readout->text().endsWith(QStringLiteral(" uV")), kPatienceMs);
        // The tool tip is read only when no redraw is pending any more, so that it belongs to the
        // map with the new sensitivity.
        QTRY_VERIFY_WITH_TIMEOUT(!controls(*form_).redrawTimer->isActive(), kPatienceMs);
        QVERIFY(readout->toolTip().startsWith(QStringLiteral("Empfängereingangsspannung")));
        if (sentence.isEmpty()) {
            // Without a sensitivity neither the tool tip nor the text for assistive technology may
            // mention one.
            QVERIFY(!readout->toolTip().contains(QStringLiteral("Empfindlichkeit")));
            QVERIFY(!readout->accessibleDescription().contains(QStringLiteral("Empfindlichkeit")));
        } else {
            QVERIFY2(readout->toolTip().contains(sentence), qPrintable(readout->toolTip()));
            QVERIFY(readout->accessibleDescription().contains(sentence));
        }
    }

    // The option decides both sides of the comparison: which save function the window uses and how
    // the tool is asked for its file.
    void theSensitivityReachesTheSavedMapAndFigure_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::string>("option");
        QTest::newRow("map, PNG") << "map.png" << std::string("-o");
        QTest::newRow("map, BMP") << "map.bmp" << std::string("-o");
        QTest::newRow("figure, PNG") << "figure.png" << std::string("--figure");
        QTest::newRow("figure, SVG") << "figure.svg" << std::string("--figure");
    }

    void theSensitivityReachesTheSavedMapAndFigure() {
        QFETCH(QString, name);
        QFETCH(std::string, option);
        // Index 3 is the 433 MHz band, which the tool is given by its number below.
        form_->chooseBand(BandChoice::band(3));
        form_->setSensitivity(thresholdOf("-95dBm"));
        if (option == "-o") {
            form_->mapSaving()->saveMap(pathFor(name));
        } else {
            form_->mapSaving()->saveFigure(pathFor(name));
        }
        std::vector<std::string> args{"--band", "433", "--threshold", "-95dBm"};
        if (option == "--figure") {
            args.insert(args.end(), {"--language", "de"}); // the window's figures speak German
        }
        // The prefix goes in front of the name, so that both files keep the same extension and
        // with it the same format.
        const QByteArray expected = toolFile(args, option, pathFor(QStringLiteral("tool-") + name));
        // Two missing files would both read as empty and compare as equal, so the tool's file must
        // have contents first.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(contentsOf(pathFor(name)), expected);
        // Cleared, the map is the plain one again.
        form_->setSensitivity(std::nullopt);
        form_->mapSaving()->saveMap(pathFor(QStringLiteral("plain.png")));
        // The tool runs without --threshold here: after clearing, nothing of the sensitivity may
        // remain in the picture.
        QCOMPARE(contentsOf(pathFor(QStringLiteral("plain.png"))),
                 toolFile({"--band", "433"}, "-o", pathFor(QStringLiteral("tool-plain.png"))));
    }

    // Each row is a whole setup that must survive being written and read. Texts such as "0,5" or "
    // 100mW " have to come back exactly as typed, with comma and blanks, not as the number they
    // stand for.
    void settingsComeBackAsTheyWereSaved_data() {
        QTest::addColumn<WindowSetup>("setup");
        QTest::newRow("the start settings") << WindowSetup{};
        WindowSetup changed;
        changed.band = BandChoice::band(5);
        changed.powerText = QStringLiteral("0,5");
        changed.gainText = QStringLiteral("2.15 dBi");
        // Position 24 is a height of (25 - 24) * 0.2 = 0.2 m; the tilt of -10 below is -100° and
        // the reflectivity of 50 is 50 %.
        changed.heightPosition = 24;
        changed.tiltPosition = -10;
        changed.reflectivityPosition = 50;
        changed.groundOn = false;
        changed.echoOnly = true;
        changed.isotropic = true;
        changed.scaleIndex = 2;
        QTest::newRow("every setting changed, 2.4 GHz") << changed;
        WindowSetup other;
        other.band = BandChoice::frequency(144.5);
        other.powerText = QStringLiteral(" 100mW ");
        other.sensitivity = thresholdOf("-95 dBm");
        other.scaleIndex = 1;
        QTest::newRow("any frequency, blanks around the power, a sensitivity") << other;
        WindowSetup wetFriis;
        wetFriis.band = BandChoice::band(5);
        // The kind says how the ground is given and the name which one it is, so a named ground
        // needs both.
        wetFriis.link.ground.kind = GroundChoice::Kind::Named;
        wetFriis.link.ground.name = GroundName::Wet;
        wetFriis.link.receiver = ReceiverKind::Friis;
        wetFriis.link.rxGainDbi = 2;
        wetFriis.link.rxLossesDb = 1.5;
        QTest::newRow("wet ground at 2.4 GHz, Friis' receiver") << wetFriis;
        WindowSetup own;
        own.link.ground.kind = GroundChoice::Kind::Own;
        own.link.ground.name = GroundName::SeaWater; // the conductivity comes from sea water
        own.link.ground.permittivity = 30;
        own.link.polarisation = Polarisation::Horizontal;
        own.link.roughnessM = 0.25;
        QTest::newRow("an own permittivity over sea water, horizontal, rough") << own;
    }

    void settingsComeBackAsTheyWereSaved() {
        QFETCH(WindowSetup, setup);
        form_->applySetup(setup);
        // Shows first that the window takes and returns the setup unchanged; a difference further
        // down then comes from the file.
        QCOMPARE(form_->setup(), setup);
        const QString path = pathFor(QStringLiteral("settings.ini"));
        form_->menus()->saveSettings(path);

        // A second window with its start settings reads the file, so nothing the first one still
        // holds can stand in for a value the file lacks.
        auto second = startedWindow();
        QVERIFY(second != nullptr);
        second->menus()->openSettings(path);
        QCOMPARE(second->setup(), setup);
        // The setup holds texts and slider positions, the scenario the numbers made from them;
        // both must agree.
        QCOMPARE(second->scenario(), form_->scenario());

        // The tool reads the same file as the same settings, and draws the window's map.
        second->mapSaving()->saveMap(pathFor(QStringLiteral("window.png")));
        QCOMPARE(contentsOf(pathFor(QStringLiteral("window.png"))),
                 toolFile({"--settings", path.toStdString()}, "-o",
                          pathFor(QStringLiteral("tool.png"))));
    }

    void aFieldTheToolWouldRefuseIsNotSaved() {
        controls(*form_).powerEdit->setText(QStringLiteral("0.1x"));
        const QString path = pathFor(QStringLiteral("never.ini"));
        // The fields are checked before the file is made: the error must be thrown and no file,
        // not even an empty one, may be left behind.
        QVERIFY_THROWS_EXCEPTION(Error, form_->menus()->saveSettings(path));
        QVERIFY(!QFile::exists(path));
    }

    void aBadSettingsFileChangesNothing_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("toolRefuses");
        QTest::newRow("a key that is no setting")
            << QByteArray("[tamvela]\ncolour=red\n") << "colour" << true;
        QTest::newRow("a key outside the group") << QByteArray("band=433\n") << "band" << true;
        QTest::newRow("a switch neither true nor false")
            << QByteArray("[tamvela]\nisotropic=maybe\n") << "true oder false" << true;
        QTest::newRow("a band and a frequency")
            << QByteArray("[tamvela]\nband=433\nfrequency=144.5\n") << "Frequenz" << true;
        QTest::newRow("no band")
            << QByteArray("[tamvela]\nband=100\npower=1\n")
            << "Zeile 2: band: „100“ ist kein Band; das Fenster kennt 27, 35, 40, 433, 868 und "
               "2400 (MHz)"
            << true;
        QTest::newRow("a frequency of 0")
            << QByteArray("[tamvela]\nfrequency=0\n") << "zwischen 1 MHz und" << true;
        // A settings file names the frequency as the tool's --frequency does, without a unit.
        QTest::newRow("a frequency with a unit")
            << QByteArray("[tamvela]\nfrequency=2,4 GHz\n")
            << "frequency: „2,4 GHz“ ist keine Frequenz" << true;
        QTest::newRow("a power that is not one")
            << QByteArray("[tamvela]\npower=abc\n") << "power" << true;
        // The file holds a backslash and a t inside quotation marks, not a tab itself; it becomes
        // a tab only when the value is read.
        QTest::newRow("a power after a tab, which the field does not skip")
            << QByteArray("[tamvela]\npower=\"\\t1\"\n") << "power" << false;
        QTest::newRow("a negative gain") << QByteArray("[tamvela]\ngain=-1\n") << "gain" << true;
        QTest::newRow("no voltage")
            << QByteArray("[tamvela]\nthreshold=loud\n") << "threshold" << true;
        QTest::newRow("no height") << QByteArray("[tamvela]\nheight=abc\n") << "height" << true;
        QTest::newRow("no ground")
            << QByteArray("[tamvela]\nground=mud\n")
            << "Zeile 2: ground: „mud“ ist kein Boden; das Fenster kennt curve, very-dry, "
               "medium-dry, wet, fresh-water, sea-water"
            << true;
        QTest::newRow("a permittivity below 1")
            << QByteArray("[tamvela]\npermittivity=0,5\n")
            << "permittivity: „0,5“ ist keine Zahl von 1 bis 1000000" << true;
        QTest::newRow("losses below 0") << QByteArray("[tamvela]\nlosses=-1\n")
                                        << "losses: „-1“ ist keine Zahl von 0 bis 100" << true;
        QTest::newRow("no receiver")
            << QByteArray("[tamvela]\nreceiver=Friis\n") << "ist weder model noch friis" << true;
        QTest::newRow("a height the slider has not")
            << QByteArray("[tamvela]\nheight=7\n")
            << "height: „7“ m kann das Fenster nicht einstellen; es nimmt 0 bis 5 m in Schritten "
               "von 0,2 m"
            << false;
        QTest::newRow("a tilt between the slider's steps")
            << QByteArray("[tamvela]\ntilt=35\n")
            << "tilt: „35“° kann das Fenster nicht einstellen; es nimmt -100° bis 100° in "
               "Schritten von 10°"
            << false;
        QTest::newRow("a reflectivity below the slider's")
            << QByteArray("[tamvela]\nreflectivity=40\n")
            << "reflectivity: „40“ % kann das Fenster nicht einstellen; es nimmt ganze 50 bis 100 %"
            << false;
        QTest::newRow("no scale")
            << QByteArray("[tamvela]\nscale=5\n")
            << "scale: „5“ ist kein Massstab; das Fenster kennt 1, 10 und 25 (km)" << true;
        // The file's own format and nothing else, each fault named with its line.
        QTest::newRow("an empty file") << QByteArray() << "keine Einstellungsdatei" << true;
        // The key is taken as it is written, so the escape is not turned into a letter and the
        // message quotes it unchanged.
        QTest::newRow("a percent escape in a key")
            << QByteArray("[tamvela]\nb%61nd=868\n") << "Zeile 2: „tamvela/b%61nd“" << true;
        QTest::newRow("a QSettings variant is plain text")
            << QByteArray("[tamvela]\nisotropic=@Variant(\\0\\0\\0\\x1\\x1)\n")
            << "Zeile 2: isotropic muss true oder false sein" << true;
        QTest::newRow("a semicolon inside a value")
            << QByteArray("[tamvela]\ntilt=10;0\n") << "Zeile 2: tilt: „10;0“°" << true;
        QTest::newRow("a line without =")
            << QByteArray("[tamvela]\n; note\ntilt\n") << "Zeile 3" << true;
        // The second entry is refused although it repeats the same value.
        QTest::newRow("a key given twice")
            << QByteArray("[tamvela]\ntilt=0\ntilt=0\n") << "Zeile 3: tilt ein zweites Mal" << true;
        // The message names the byte by its number instead of printing it, so the escape character
        // never reaches the box.
        QTest::newRow("a control character") << QByteArray("[tamvela]\ntilt=\x1b[2J\n")
                                             << "Zeile 2: enthält das Steuerzeichen 0x1B" << true;
        QTest::newRow("another group")
            << QByteArray("[tamvela]\n[other]\n") << "Zeile 2: [other] ist keine Gruppe" << true;
    }

    void aBadSettingsFileChangesNothing() {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QFETCH(bool, toolRefuses);
        // Differs from the start settings, so a window that fell back to them after the error
        // would be noticed as well.
        WindowSetup before;
        before.band = BandChoice::band(4);
        before.powerText = QStringLiteral("0.3");
        form_->applySetup(before);
        const QString path = pathFor(QStringLiteral("bad.ini"));
        writeText(path, text);
        try {
            form_->menus()->openSettings(path);
            // Reached only if nothing was thrown, that is, if the file was accepted.
            QFAIL("the bad file was taken");
        } catch (const Error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(reason), e.what());
        }
        // A refused file changes nothing at all, not even through its valid lines, such as the
        // band=433 that stands before the unwanted frequency.
        QCOMPARE(form_->setup(), before);
        const ToolRun run = runTool({"--settings", path.toStdString(), "--at", "100,10"});
        // The tool ends with status 2 when it refuses its input and with 0 when it prints the
        // point.
        QCOMPARE(run.status, toolRefuses ? 2 : 0);
    }

    void aSettingsFileThatCannotBeReadIsReported() {
        const QString missing = pathFor(QStringLiteral("missing.ini"));
        QVERIFY_THROWS_EXCEPTION(Error, form_->menus()->openSettings(missing));
        // A folder exists but is no file to read settings from, so it must fail like the missing
        // path.
        QVERIFY_THROWS_EXCEPTION(Error, form_->menus()->openSettings(folder_.path()));
        QCOMPARE(form_->setup(), WindowSetup{});
        QCOMPARE(runTool({"--settings", missing.toStdString(), "--at", "1,1"}).status, 2);
    }

    // A pipe would hold the window until its writer came, a device for ever: both are refused
    // at once, in the box, and nothing changes.
    void aPipeOrADeviceIsRefusedWithoutWaiting() {
        const QString fifo = pathFor(QStringLiteral("fifo.ini"));
        // The mode lets the owner read and write, so the refusal below cannot come from missing
        // permissions.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        WindowSetup before;
        before.tiltPosition = -4;
        form_->applySetup(before);
        for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
            try {
                form_->menus()->openSettings(path);
                QFAIL("a pipe or device was read");
            } catch (const Error& e) {
                QVERIFY2(
                    QString::fromUtf8(e.what()).contains(QStringLiteral("Pipe oder ein Gerät")),
                    e.what());
            }
            // Checked after each path, so a change made by the first cannot be hidden by the
            // second.
            QCOMPARE(form_->setup(), before);
        }
    }

    // Options are applied from left to right, and a settings file counts at the place where it
    // stands. With --band 27 after it the band is 27 but the power of 1 still comes from the file;
    // with --band 27 before it the file's 433 wins.
    void laterOptionsOverrideTheFile() {
        const QString path = pathFor(QStringLiteral("433.ini"));
        writeText(path, "[tamvela]\nband=433\npower=1\n");
        const ToolRun overridden =
            runTool({"--settings", path.toStdString(), "--band", "27", "--at", "800,50"});
        const ToolRun direct = runTool({"--band", "27", "--power", "1", "--at", "800,50"});
        // The status is checked as well, since two failed runs would have equal, empty output.
        QCOMPARE(overridden.status, 0);
        QCOMPARE(overridden.out, direct.out);
        const ToolRun applied =
            runTool({"--band", "27", "--settings", path.toStdString(), "--at", "800,50"});
        QCOMPARE(applied.out, runTool({"--band", "433", "--power", "1", "--at", "800,50"}).out);
        // Among the options of --versus a settings file is refused, with status 2.
        QCOMPARE(runTool({"--figure", pathFor("f.png").toStdString(), "--versus",
                          "--settings " + path.toStdString()})
                     .status,
                 2);
    }

    void ctrlQClosesTheWindow() {
        // The key goes to the window itself and not to one of its controls, so the shortcut has to
        // work wherever the focus is. The window object still exists after closing; cleanup()
        // destroys it.
        QTest::keyClick(form_->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!form_->isVisible(), kPatienceMs);
    }
};

QTEST_MAIN(TestBandsSettings)
#include "tst_bands_settings.moc"
