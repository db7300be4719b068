// The window's menus, dialogs and words as a user meets them: the band menu's mark, recent
// settings files, a settings file named on the command line, dialogs that show their texts
// whole, fields that show their start, and the sensitivity's sentence agreeing with the map's
// colours. The help has tests of its own.
#include "map/colour_rule.h"
#include "model/error.h"
#include "settings/option_number.h"
#include "window/band_choice.h"
#include "window/dialogs/frequency_dialog.h"
#include "window/dialogs/sensitivity_dialog.h"
#include "window/mainwindow.h"
#include "window/menus/window_menus.h"
#include "window/startup/program.h"
#include "window/window_layout.h"
#include "window/window_setup.h"
#include "window_test_support.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace tamvela;
using tamvela::testing::controls;
using tamvela::testing::DialogWatcher;
using tamvela::testing::kPatienceMs;
using tamvela::testing::showNewWindow;

// The band table passes BandChoice values through QTest::addColumn and QFETCH, which carry them in
// Qt's meta-type system, so the type is declared to it here, outside the namespaces.
Q_DECLARE_METATYPE(tamvela::BandChoice)

namespace {

// Only for texts that readThreshold accepts: the result is dereferenced without a check and the
// problem text is dropped. A row with an unreadable sensitivity needs a helper of its own.
Threshold thresholdOf(const char* text) {
    std::string problem;
    return *readThreshold(text, problem);
}

// Collects the marked entries in menu order. Separators are actions too, but they are not checked
// and so drop out. An empty list means that nothing is marked.
QStringList checkedTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (action->isChecked()) {
            texts << action->text();
        }
    }
    return texts;
}

// Whether child lies wholly inside its window, with room for its text at its width.
bool shownWhole(const QWidget& child, const QWidget& window) {
    // The child's rectangle is moved into the window's own coordinates, because window.rect()
    // starts at (0, 0). A child nested deeper is placed correctly as well.
    const QRect place(child.mapTo(&window, QPoint(0, 0)), child.size());
    // A label that wraps its words needs more height the narrower it is, so the height is asked
    // for at the width it really got. The plain size hint could belong to another width and miss
    // cut lines.
    const int needed =
        child.hasHeightForWidth() ? child.heightForWidth(child.width()) : child.sizeHint().height();
    return window.rect().contains(place) && child.height() >= needed;
}

} // namespace

// Checks the window's menus, dialogs and texts against a real, shown MainWindow. A new window and
// dialog watcher are made before each test or data row and taken down after it, so a band or setup
// chosen in one row does not leak into the next through the window. The temporary folder is shared
// by all tests of the object, so files written there stay until the end and need distinct names.
// Tests with a _data partner run once for each row of its table.
class TestMenusDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> form_;
    // showNewWindow fills this together with the window, and cleanup lets it outlive the window.
    std::unique_ptr<DialogWatcher> dialogs_;
    QTemporaryDir folder_;

    QString pathFor(const QString& name) const { return folder_.filePath(name); }

private slots:
    void init() {
        QVERIFY(folder_.isValid());
        QVERIFY(showNewWindow(dialogs_, form_));
    }
    void cleanup() {
        // The window goes first, while the watcher is still there, so a dialog raised during the
        // closing would still have its watcher.
        form_.reset();
        dialogs_.reset();
    }

    // The margins are 20 log10(level / sensitivity). With 50 µV against 10 µV that is 20 log10(5)
    // = 13.98, shown as +14 dB; the colour thresholds play no part in the number, only in the
    // wording.
    void theSensitivitySentenceAgreesWithTheColours_data() {
        QTest::addColumn<QString>("sensitivity");
        QTest::addColumn<double>("microvolts");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("reached, in the colour bands")
            << "10uV" << 50.0 << "Über der Empfindlichkeit von 10 µV: Empfang, Reserve +14 dB.";
        QTest::newRow("reached, white: weak")
            << "1uV" << 5.0 << "Über der Empfindlichkeit von 1 µV: Empfang, Reserve +14 dB.";
        // 1.5 µV is above the receiver's 1 µV but below the 2 µV at which the map leaves yellow.
        // The margin of 3.5 dB is shown as +4 dB.
        QTest::newRow("reached, but yellow: no word of a link")
            << "1uV" << 1.5
            << "Über der Empfindlichkeit von 1 µV, doch unter 2 µV (gelb auf der Karte), Reserve "
               "+4 dB.";
        // A ratio to 0 µV has no decibel value, so the sentence ends without a margin.
        QTest::newRow("reached at 0 uV, nothing there")
            << "0uV" << 0.0
            << "Über der Empfindlichkeit von 0 µV, doch unter 2 µV (gelb auf der Karte).";
        // Exactly at the step counts as received: the boundary belongs to the upper side. Twice
        // the sensitivity gives 6.02 dB, shown as +6 dB.
        QTest::newRow("just the weak step")
            << "1uV" << kWeakMicrovolts
            << "Über der Empfindlichkeit von 1 µV: Empfang, Reserve +6 dB.";
        // At 50 ohms -95 dBm is about 12 dBµV, or 4 µV, so a level of 1 µV (0 dBµV) falls short by
        // 12 dB.
        QTest::newRow("not reached, yellow")
            << "-95dBm" << 1.0
            << "Unter der Empfindlichkeit von -95 dBm: kein Empfang, fehlen 12 dB.";
        // 500 µV is 54 dBµV, which leaves 66 dB to 120 dBµV. A strong colour on the map does not
        // make it reception for so deaf a receiver.
        QTest::newRow("not reached, in the colour bands")
            << "120dBuV" << 500.0
            << "Unter der Empfindlichkeit von 120 dBµV: kein Empfang, fehlen 66 dB.";
        // Beside the sensitivity the margin keeps its tenths, and never reads as none below it.
        QTest::newRow("a tenth below")
            << "1uV" << 0.99 << "Unter der Empfindlichkeit von 1 µV: kein Empfang, fehlen 0,1 dB.";
        // The shortfall is 0.0009 dB. Rounded to tenths it would read as 0,0 beside a sentence
        // that says there is no reception, so the bound is named instead.
        QTest::newRow("closer below")
            << "1uV" << 0.9999
            << "Unter der Empfindlichkeit von 1 µV: kein Empfang, fehlen < 0,1 dB.";
        QTest::newRow("a half above")
            << "10uV" << 10.6 << "Über der Empfindlichkeit von 10 µV: Empfang, Reserve +0,5 dB.";
    }

    void theSensitivitySentenceAgreesWithTheColours() {
        QFETCH(QString, sensitivity);
        QFETCH(double, microvolts);
        QFETCH(QString, sentence);
        // The text to extend is empty, so the result is the sentence alone and can be compared
        // whole.
        const QString said = withSensitivitySentence(QString(), microvolts,
                                                     thresholdOf(sensitivity.toUtf8().constData()));
        QCOMPARE(said, sentence);
        // Where the map is yellow the sentence names the colour, not reception.
        if (microvolts < kWeakMicrovolts) {
            // The colon matters: a level below the sensitivity reads ": kein Empfang", which also
            // contains the word Empfang and is allowed here.
            QVERIFY(!said.contains(QStringLiteral(": Empfang")));
        }
        // A level the receiver reaches is never called no link.
        if (said.startsWith(QStringLiteral("Über"))) {
            QVERIFY(!said.contains(QStringLiteral("kein")));
        }
    }

    void theSphereBoxHintSaysWhatTickingDoes() {
        QCheckBox* const sphere = controls(*form_).isotropicCheckBox;
        QVERIFY(!sphere->isChecked());
        // The click goes near the left edge, onto the box. The default target is the widget's
        // centre, which can lie beyond the text, where a check box does not react.
        QTest::mouseClick(sphere, Qt::LeftButton, {}, QPoint(5, 5));
        // Ticked, the antenna radiates alike in every direction: its directivity is off.
        QVERIFY(form_->scenario().isotropic);
        QVERIFY(
            sphere->toolTip().startsWith(QStringLiteral("Abschalten der Antennenrichtwirkung")));
    }

    void fieldsShowTheirStartAfterASettingsFile() {
        WindowSetup setup = form_->setup();
        // Text set in a line edit leaves the cursor at its end, and a field too narrow for it then
        // shows the tail. These texts are long so that the start would be lost.
        setup.powerText = QStringLiteral("0.100000000000 W   ");
        setup.gainText = QStringLiteral("2.1500000000 dBi");
        form_->applySetup(setup);
        for (QLineEdit* field : {controls(*form_).powerEdit, controls(*form_).gainEdit}) {
            QCOMPARE(field->cursorPosition(), 0);
        }
        const QString path = pathFor(QStringLiteral("long.ini"));
        form_->menus()->saveSettings(path);
        // The default setup and the cursor moved to the end undo the first result, so what is
        // checked after openSettings comes from the file and not from the earlier applySetup.
        form_->applySetup(WindowSetup{});
        controls(*form_).powerEdit->setFocus();
        controls(*form_).powerEdit->end(false);
        form_->menus()->openSettings(path);
        // The three trailing blanks must survive the settings file too: the text comes back as it
        // was typed.
        QCOMPARE(controls(*form_).powerEdit->text(), setup.powerText);
        for (QLineEdit* field : {controls(*form_).powerEdit, controls(*form_).gainEdit}) {
            QCOMPARE(field->cursorPosition(), 0);
        }
    }

    void aDialogShowsItsCurrentValueFromTheStartSelected() {
        FrequencyDialog frequency(form_.get(), 144.125);
        auto* edit = frequency.findChild<QLineEdit*>(QStringLiteral("frequencyEdit"));
        // A selection with the cursor at 0 runs from the end back to the start. selectAll() would
        // leave the cursor at the end and scroll a long value out of view.
        QCOMPARE(edit->cursorPosition(), 0);
        QCOMPARE(edit->selectedText(), QStringLiteral("144.125"));
        SensitivityDialog sensitivity(form_.get(), thresholdOf("-95.5 dBm"));
        edit = sensitivity.findChild<QLineEdit*>(QStringLiteral("sensitivityEdit"));
        QCOMPARE(edit->cursorPosition(), 0);
        // The dialog chooses how it spells the sensitivity, so the selection is compared with the
        // field's own text, not with the text given to thresholdOf.
        QCOMPARE(edit->selectedText(), edit->text());
    }

    void theFrequencyDialogShowsItsProblemWhole_data() {
        QTest::addColumn<QString>("text");
        // Zero, a negative number, a huge one, nothing, words, and a number with a unit: different
        // reasons to refuse, so problem texts of different lengths are measured.
        for (const char* text : {"0", "-5", "1e9", "", "zwei komma vier", "101 GHz"}) {
            QTest::newRow(text) << QString::fromUtf8(text);
        }
    }

    void theFrequencyDialogShowsItsProblemWhole() {
        QFETCH(QString, text);
        FrequencyDialog dialog(form_.get(), std::nullopt);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QLineEdit*>(QStringLiteral("frequencyEdit"))->setText(text);
        // Calling accept() stands for the OK button. With an unusable text the dialog must stay
        // open, so its result remains Rejected.
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        const auto* problem = dialog.findChild<QLabel*>(QStringLiteral("frequencyProblem"));
        QVERIFY(problem->isVisible());
        QVERIFY(problem->text().endsWith(QLatin1Char('.')));
        // A layout answers a changed text through posted events. Without this turn the sizes
        // measured below would be those from before the problem appeared.
        QCoreApplication::processEvents();
        QVERIFY2(shownWhole(*problem, dialog), qPrintable(problem->text()));
        // The problem needs room, and the other direct children must not pay for it by being
        // squeezed or pushed out. Hidden ones have no valid place and are skipped.
        for (const QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible()) {
                QVERIFY2(shownWhole(*child, dialog), qPrintable(child->objectName()));
            }
        }
    }

    void theSensitivityDialogShowsItsProblemWhole() {
        SensitivityDialog dialog(form_.get(), std::nullopt);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QLineEdit*>(QStringLiteral("sensitivityEdit"))
            ->setText(QStringLiteral("zehn Mikrovolt, so ungefähr jedenfalls"));
        dialog.accept();
        const auto* problem = dialog.findChild<QLabel*>(QStringLiteral("sensitivityProblem"));
        QVERIFY(problem->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(shownWhole(*problem, dialog));
        // The buttons are the first to be lost when a wrapped problem text grows and the dialog
        // does not grow with it.
        QVERIFY(shownWhole(*dialog.findChild<QDialogButtonBox*>(), dialog));
    }

    void aLongBandCaptionStaysInItsFrame_data() {
        QTest::addColumn<double>("megahertz");
        QTest::addColumn<QString>("caption");
        QTest::newRow("144,5 MHz") << 144.5 << "144,5 MHz";
        QTest::newRow("868,125 MHz") << 868.125 << "868,125 MHz";
        QTest::newRow("12345,6789 MHz") << 12345.6789 << "12345,6789 MHz";
    }

    void aLongBandCaptionStaysInItsFrame() {
        QFETCH(double, megahertz);
        QFETCH(QString, caption);
        form_->chooseBand(BandChoice::frequency(megahertz));
        RadioGroup* const group = controls(*form_).bandGroup;
        const int titleWidth = QFontMetrics(group->font()).horizontalAdvance(group->title());
        // The 10 pixels keep the title clear of the ends of the group's frame.
        QVERIFY2(titleWidth <= group->width() - 10, qPrintable(group->title()));
        QVERIFY(group->accessibleDescription().contains(caption));
        // The title may be shortened to fit, but then the tool tip has to give the full caption.
        // The accessible description gives it in either case.
        if (group->title() != caption) {
            QVERIFY(group->toolTip().contains(caption));
        }
    }

    void theBandMenuMarksTheCurrentBand_data() {
        QTest::addColumn<BandChoice>("band");
        QTest::addColumn<QStringList>("checked");
        // A band that has a radio button in the window is marked there, so the menu marks nothing.
        QTest::newRow("a radio button's band: none") << BandChoice::band(1) << QStringList();
        QTest::newRow("868 MHz") << BandChoice::band(4) << QStringList{"868 MHz"};
        QTest::newRow("2,4 GHz") << BandChoice::band(5) << QStringList{"2,4 GHz"};
        QTest::newRow("another frequency")
            << BandChoice::frequency(144.5) << QStringList{"Andere Frequenz…"};
    }

    void theBandMenuMarksTheCurrentBand() {
        QFETCH(BandChoice, band);
        QFETCH(QStringList, checked);
        QMenu* const menu = form_->menus()->bandMenu();
        // Starting from 2,4 GHz shows that an earlier band's mark does not stay behind.
        form_->chooseBand(BandChoice::band(5));
        form_->chooseBand(band);
        // Emitting the signal by hand has the effect of opening the menu on whatever listens to
        // it, without a popup that would wait for input.
        emit menu->aboutToShow();
        QCOMPARE(checkedTexts(*menu), checked);
        for (const QAction* action : menu->actions()) {
            QVERIFY(action->isSeparator() || action->isCheckable());
        }
    }

    void recentSettingsFilesAreListedAndOpen() {
        const QString first = pathFor(QStringLiteral("first.ini"));
        const QString second = pathFor(QStringLiteral("second.ini"));
        form_->chooseBand(BandChoice::band(4));
        form_->menus()->saveSettings(first);
        form_->chooseBand(BandChoice::band(0));
        form_->menus()->saveSettings(second);
        // After the two saves second.ini is on top. Opening first.ini moves it up instead of
        // adding it again, which gives first, second.
        form_->menus()->openSettings(first); // newest first, each once
        QMenu* const recent = form_->menus()->recentMenu();
        emit recent->aboutToShow();
        QStringList listed;
        for (const QAction* action : recent->actions()) {
            listed << action->text();
        }
        QCOMPARE(listed, (QStringList{first, second}));
        // Entry 1 is second.ini, saved with band 0, while the band in force is the 4 from
        // first.ini. The change of band proves that the file was read.
        recent->actions().at(1)->trigger();
        QCOMPARE(form_->bandChoice(), BandChoice::band(0));
        // A failed save leaves the list and the dialogs' folder as they were.
        const QString folder = form_->menus()->settingsFolder();
        QCOMPARE(folder, folder_.path());
        QVERIFY_THROWS_EXCEPTION(
            Error, form_->menus()->saveSettings(QStringLiteral("/no/such/folder/x.ini")));
        QCOMPARE(form_->menus()->settingsFolder(), folder);
        emit recent->aboutToShow();
        // Still two entries: the path that could not be written was not added, and triggering an
        // entry did not duplicate it.
        QCOMPARE(recent->actions().size(), 2);
    }

    void theCommandLineNamesOneSettingsFile_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("file");
        QTest::newRow("nothing") << QStringList{} << true << "";
        QTest::newRow("a file") << QStringList{"flug.ini"} << true << "flug.ini";
        // After "--" a leading dash belongs to the name, so files that look like options can still
        // be named.
        QTest::newRow("a file after --") << QStringList{"--", "-flug.ini"} << true << "-flug.ini";
        QTest::newRow("a lone dash is a name") << QStringList{"-"} << true << "-";
        QTest::newRow("an option") << QStringList{"--band", "868"} << false << "";
        QTest::newRow("two files") << QStringList{"a.ini", "b.ini"} << false << "";
        QTest::newRow("an empty name") << QStringList{""} << false << "";
    }

    void theCommandLineNamesOneSettingsFile() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, taken);
        QFETCH(QString, file);
        QString problem;
        const auto named = settingsFileArgument(arguments, problem);
        QCOMPARE(named.has_value(), taken);
        // Naming no file is also taken, with an empty name. A problem is reported exactly when the
        // arguments are refused.
        QCOMPARE(problem.isEmpty(), taken);
        if (taken) {
            QCOMPARE(*named, file);
        } else {
            QVERIFY(problem.startsWith(QStringLiteral("tamvela: ")));
        }
    }
};

int main(int argc, char** argv) {
    return tamvela::testing::runWindowTest<TestMenusDialogs>(argc, argv);
}

#include "tst_menus_dialogs.moc"
