// The ground's and the receiver's menus as a user meets them: each entry reaches the scenario
// and the map, a named ground follows a change of band, the two dialogs refuse what the model
// cannot take, the reflection group's caption names the choice within its frame, the readout
// follows, and the start window is the one it always was.
#include "map/coverage_drawing.h"
#include "map/label_texts.h"
#include "map/map_geometry.h"
#include "model/bands.h"
#include "model/grounds.h"
#include "model/point_voltage.h"
#include "settings/link_settings.h"
#include "window/band_choice.h"
#include "window/dialogs/help_window.h"
#include "window/dialogs/link_values_dialog.h"
#include "window/mainwindow.h"
#include "window/menus/link_menus.h"
#include "window/menus/map_saving.h"
#include "window/menus/window_menus.h"
#include "window_test_support.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>

#include <functional>
#include <memory>

using namespace tamvela;
using tamvela::testing::controls;
using tamvela::testing::DialogWatcher;
using tamvela::testing::kPatienceMs;
using tamvela::testing::showNewWindow;

// The data tables below keep these three types in their columns, and QTest::addColumn and QFETCH
// need them known as metatypes. The macro specialises a Qt template, so it stands outside any
// namespace and takes the qualified names.
Q_DECLARE_METATYPE(tamvela::BandChoice)
Q_DECLARE_METATYPE(tamvela::LinkSettings)
Q_DECLARE_METATYPE(tamvela::LinkValuesDialog::Kind)

namespace {

// Comparing the result with a one-item list proves two things at once: the expected entry is
// ticked, and no other entry of the menu is.
QStringList checkedTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (action->isChecked()) {
            texts << action->text();
        }
    }
    return texts;
}

// The other fields keep their defaults, so the receiver is still the model's unless friis() is
// laid on top.
LinkSettings namedGround(GroundName name) {
    LinkSettings link;
    link.ground.kind = GroundChoice::Kind::Named;
    link.ground.name = name;
    return link;
}

// Takes the settings by value and returns the changed copy, so it can be laid over any ground:
// friis({}, 2.5, 0.5) keeps the default curve, friis(namedGround(...), 2, 1) changes both halves
// of the link.
LinkSettings friis(LinkSettings link, double gainDbi, double lossesDb) {
    link.receiver = ReceiverKind::Friis;
    link.rxGainDbi = gainDbi;
    link.rxLossesDb = lossesDb;
    return link;
}

// Runs fill on the dialog that the next modal loop opens, then ends it with OK or Cancel.
void answerNextDialog(const std::function<void(LinkValuesDialog&)>& fill, bool ok) {
    // Call this before triggering the action. trigger() does not return until the modal dialog
    // ends, so the timer has to be queued first and fires inside the dialog's own event loop. By
    // then this function has returned, hence the captures by copy.
    QTimer::singleShot(0, [fill, ok] {
        auto* dialog = qobject_cast<LinkValuesDialog*>(QApplication::activeModalWidget());
        // A failed QVERIFY leaves only this lambda. The failure is recorded, and the null pointer
        // is not reached below.
        QVERIFY(dialog != nullptr);
        fill(*dialog);
        // With ok set, fill must enter values the dialog takes: accept() keeps a dialog with a
        // refused value open, and the modal loop would go on waiting.
        ok ? dialog->accept() : dialog->reject();
    });
}

// The length is passed because a string_view need not end in a null. It counts UTF-8 bytes, not
// characters: "ü" is two.
QString fromUtf8View(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The name must be the object name of a line edit inside the dialog, since the search result is
// used directly.
void setField(LinkValuesDialog& dialog, const char* name, const QString& text) {
    dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
}

} // namespace

// Every test function, and every row of a data table, gets a window of its own from init(), so no
// choice leaks into the next. The tests act as a user would, through actions and dialogs, or
// through the window's setters, and then compare what the window reports: its settings, its
// scenario, its map image, its menus' ticks.
class TestLinkMenus : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> form_;
    // Filled by showNewWindow() together with the window; its count is read when the test ends.
    std::unique_ptr<DialogWatcher> dialogs_;

    LinkMenus& menus() const { return *form_->linkMenus(); }
    // Looks an action up by object name, for the entries LinkMenus has no accessor for. A missing
    // one aborts the whole run through qFatal, because QVERIFY returns without a value and cannot
    // be used in a function that returns one.
    QAction* action(const QString& name) const {
        QAction* found = form_->findChild<QAction*>(name);
        if (found == nullptr) {
            qFatal("no action %s", qPrintable(name));
        }
        return found;
    }

private slots:
    void init() { QVERIFY(showNewWindow(dialogs_, form_)); }
    void cleanup() {
        QCOMPARE(dialogs_->count(), 0); // no choice of these menus ends in an error box
        // The window goes first, so the watcher still exists while the window is being destroyed.
        form_.reset();
        dialogs_.reset();
    }

    void theStartWindowKeepsTheModelAndItsCaption() {
        QCOMPARE(form_->linkSettings(), LinkSettings{});
        QCOMPARE(form_->setup().link, LinkSettings{});
        QCOMPARE(form_->scenario().groundKind, GroundKind::Curve);
        QCOMPARE(form_->scenario().receiverKind, ReceiverKind::Model);
        const QGroupBox* group = controls(*form_).groundGroup;
        QCOMPARE(group->title(), QStringLiteral("Erde"));
        QVERIFY(group->toolTip().isEmpty());
        // Emitting the signal by hand runs whatever the menu does before it opens, without putting
        // a popup on the screen.
        emit menus().groundMenu()->aboutToShow();
        QCOMPARE(checkedTexts(*menus().groundMenu()), QStringList{"Kurve (wie bisher)"});
        QCOMPARE(checkedTexts(*menus().receiverMenu()), QStringList{"Modell (wie bisher)"});
        // Polarisation can be chosen only with a ground that has constants; the tests of the named
        // grounds check that the menu is then enabled.
        QVERIFY(!menus().polarisationMenu()->isEnabled());
    }

    void bothMenusStandInTheMapMenuAndOnTheGroup() {
        const QList<QAction*> mapEntries = form_->mapSaving()->menu()->actions();
        const qsizetype sensitivityAt = mapEntries.indexOf(form_->menus()->sensitivityAction());
        // indexOf gives -1 for an absent entry, so this one check covers both a missing
        // sensitivity entry and the two positions read before it. With the entry at 5, the ground
        // menu must stand at 3 and the receiver menu at 4.
        QVERIFY(sensitivityAt >= 2);
        QCOMPARE(mapEntries.at(sensitivityAt - 2), menus().groundMenu()->menuAction());
        QCOMPARE(mapEntries.at(sensitivityAt - 1), menus().receiverMenu()->menuAction());
        QCOMPARE(menus().groupMenu()->actions(),
                 (QList<QAction*>{menus().groundMenu()->menuAction(),
                                  menus().receiverMenu()->menuAction()}));
        // A right click on the group or any of its controls opens the group's menu.
        QGroupBox* group = controls(*form_).groundGroup;
        for (QWidget* target : {static_cast<QWidget*>(group),
                                static_cast<QWidget*>(controls(*form_).reflectivitySlider),
                                static_cast<QWidget*>(controls(*form_).groundCheckBox)}) {
            // The policy is checked on its own because the signal emitted next would open the menu
            // under any policy, while a real right click sends that signal only under this one.
            QCOMPARE(target->contextMenuPolicy(), Qt::CustomContextMenu);
            emit target->customContextMenuRequested(QPoint(2, 2));
            QTRY_VERIFY_WITH_TIMEOUT(menus().groupMenu()->isVisible(), kPatienceMs);
            // Hidden again before the next target; otherwise a menu left open by this one would
            // satisfy the next check.
            menus().groupMenu()->hide();
        }
    }

    void aGroundFromTheMenuReachesTheScenarioAndTheMap_data() {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<int>("ground");
        QTest::addColumn<QString>("label");
        // One row for each entry of kGrounds, so a ground added there is tested without a change
        // here. Its key must match the action's object name: the key "wet" gives
        // "wetGroundAction". The .data() calls read up to a null, so key and label must be
        // null-terminated.
        for (const NamedGround& named : kGrounds) {
            QTest::newRow(named.key.data())
                << QStringLiteral("%1GroundAction").arg(QLatin1String(named.key))
                << static_cast<int>(named.name) << QString::fromUtf8(named.germanLabel.data());
        }
    }

    void aGroundFromTheMenuReachesTheScenarioAndTheMap() {
        QFETCH(QString, actionName);
        QFETCH(int, ground);
        QFETCH(QString, label);
        const QImage before = form_->currentMap();
        action(actionName)->trigger();
        // The constants are worked out at the wavelength the scenario itself holds, so the
        // expectation stays right whichever band the window starts with.
        const GroundConstants expected =
            groundConstantsAtWavelength(static_cast<GroundName>(ground), form_->scenario().lambda);
        QCOMPARE(form_->scenario().groundKind, GroundKind::Fresnel);
        QCOMPARE(form_->scenario().groundPermittivity, expected.permittivity);
        QCOMPARE(form_->scenario().groundConductivitySPerM, expected.conductivitySPerM);
        QVERIFY(form_->currentMap() != before);
        emit menus().groundMenu()->aboutToShow();
        QCOMPARE(checkedTexts(*menus().groundMenu()), QStringList{label});
        QVERIFY(menus().polarisationMenu()->isEnabled());

        action(QStringLiteral("curveGroundAction"))->trigger();
        QCOMPARE(form_->scenario().groundKind, GroundKind::Curve);
        // Going back to the curve must give the first image again, pixel for pixel; anything left
        // over from the named ground that shows in the map would fail here.
        QCOMPARE(form_->currentMap(), before);
    }

    void thePolarisationReachesTheMap() {
        // A named ground comes first, because the curve leaves the polarisation menu disabled. The
        // image taken next is called vertical before anything was chosen; the last comparison
        // proves that vertical is indeed the default.
        action(QStringLiteral("wetGroundAction"))->trigger();
        const QImage vertical = form_->currentMap();
        action(QStringLiteral("horizontalAction"))->trigger();
        QCOMPARE(form_->scenario().polarisation, Polarisation::Horizontal);
        QVERIFY(form_->currentMap() != vertical);
        emit menus().polarisationMenu()->aboutToShow();
        QCOMPARE(checkedTexts(*menus().polarisationMenu()), QStringList{"horizontal"});
        action(QStringLiteral("verticalAction"))->trigger();
        QCOMPARE(form_->currentMap(), vertical);
    }

    void aNamedGroundFollowsTheBand_data() {
        // The frequency is given beside the band so that the wavelength can be checked
        // independently of the window's own band data.
        QTest::addColumn<BandChoice>("band");
        QTest::addColumn<double>("megahertz");
        QTest::newRow("a radio button's band, 40 MHz") << BandChoice::band(2) << 40.0;
        QTest::newRow("the band menu's 2,4 GHz") << BandChoice::band(5) << 2400.0;
        QTest::newRow("another frequency, 5,8 GHz") << BandChoice::frequency(5800) << 5800.0;
    }

    void aNamedGroundFollowsTheBand() {
        QFETCH(BandChoice, band);
        QFETCH(double, megahertz);
        action(QStringLiteral("wetGroundAction"))->trigger();
        QCOMPARE(form_->scenario().groundPermittivity, 30.0); // P.527's wet ground below 1 GHz
        form_->chooseBand(band);
        const double wavelength = form_->scenario().lambda;
        // 299.792458 divided by MHz is the wavelength in metres: about 7.49 m at 40 MHz and 0.125
        // m at 2400 MHz. The 1 % tolerance leaves room for a rounded wavelength in the band.
        QVERIFY(qAbs(299.792458 / megahertz - wavelength) < 0.01 * wavelength);
        const GroundConstants expected = groundConstantsAtWavelength(GroundName::Wet, wavelength);
        QCOMPARE(form_->scenario().groundPermittivity, expected.permittivity);
        QCOMPARE(form_->scenario().groundConductivitySPerM, expected.conductivitySPerM);
        // Above this frequency the permittivity must have fallen below 24, which is 30 × 0.8.
        // Without this, a formula that ignored the wavelength would agree with itself in the
        // comparison above.
        if (megahertz > kGroundFormulaFromMhz) {
            QVERIFY(form_->scenario().groundPermittivity < 30.0 * 0.8);
        }
        // The user's own constants stay whatever the band.
        answerNextDialog(
            [](LinkValuesDialog& dialog) {
                setField(dialog, "permittivityEdit", QStringLiteral("7,5"));
                setField(dialog, "conductivityEdit", QStringLiteral("0.02 S/m"));
            },
            true);
        menus().ownGroundAction()->trigger();
        // The band changes after the constants were entered, from the row's band back to the start
        // band. They must come through as typed, 7.5 and 0.02, and not be recomputed as a named
        // ground's are.
        form_->chooseBand(BandChoice::band(kStartBandIndex));
        QCOMPARE(form_->scenario().groundPermittivity, 7.5);
        QCOMPARE(form_->scenario().groundConductivitySPerM, 0.02);
    }

    void aNumberBeyondTheLimitsIsRefusedNamingThem() {
        // field is the position of the edit in the dialog, 0 or 1; problem is the object name of
        // the label that must then show exactly the text in says.
        struct Case {
            LinkValuesDialog::Kind kind;
            int field;
            QString typed;
            const char* problem;
            QString says;
        };
        const auto ground = LinkValuesDialog::Kind::OwnGround;
        const auto receiver = LinkValuesDialog::Kind::Receiver;
        // Each value lies just or far outside one limit. The message repeats the number as it was
        // typed, decimal comma and exponent included, but without its unit: "-1 S/m" is reported
        // as -1.
        const Case cases[] = {
            {ground, 0, QStringLiteral("2e6"), "permittivityProblem",
             QStringLiteral("Die relative Permittivität εr muss zwischen 1 und 1000000 liegen, "
                            "nicht 2e6.")},
            {ground, 1, QStringLiteral("-1 S/m"), "conductivityProblem",
             QStringLiteral("Die Leitfähigkeit σ muss zwischen 0 und 1000000000 S/m liegen, "
                            "nicht -1.")},
            {receiver, 0, QStringLiteral("101"), "rxGainProblem",
             QStringLiteral("Der Gewinn muss zwischen -100 und 100 dBi liegen, nicht 101.")},
            {receiver, 1, QStringLiteral("100,5"), "rxLossesProblem",
             QStringLiteral("Die Verluste müssen zwischen 0 und 100 dB liegen, nicht 100,5.")},
        };
        for (const Case& c : cases) {
            // Each case gets a fresh dialog, so no message or number from the case before remains.
            // The untouched field keeps its default, and only the typed one can be refused.
            LinkValuesDialog dialog(form_.get(), c.kind, LinkSettings{});
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // findChildren lists the edits in the order of the dialog's object tree, so these
            // indices depend on it: permittivity or gain first, conductivity or losses second.
            dialog.findChildren<QLineEdit*>().at(c.field)->setText(c.typed);
            dialog.accept();
            const auto* problem = dialog.findChild<QLabel*>(QLatin1String(c.problem));
            QVERIFY(problem != nullptr);
            QCOMPARE(problem->text(), c.says);
            QVERIFY(dialog.isVisible());
        }
    }

    void theDialogsTakeOnlyWhatTheModelTakes_data() {
        QTest::addColumn<LinkValuesDialog::Kind>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("refusedField"); // the problem shown; empty: both taken
        QTest::addColumn<LinkSettings>("taken");
        const auto ground = LinkValuesDialog::Kind::OwnGround;
        const auto receiver = LinkValuesDialog::Kind::Receiver;
        LinkSettings own;
        // The lowest values allowed; both limits are inclusive.
        own.ground = {GroundChoice::Kind::Own, GroundName::MediumDry, 1.0, 0.0};
        QTest::newRow("εr 1, σ 0: vacuum is a ground") << ground << "1"
                                                       << "0"
                                                       << "" << own;
        own.ground.permittivity = 81.5;
        own.ground.conductivitySPerM = 4.75;
        // Spaces around the number, a decimal comma and the field's own unit are all accepted: "
        // 81,5 " is 81.5.
        QTest::newRow("decimal comma and unit") << ground << " 81,5 "
                                                << "4,75 S/m"
                                                << "" << own;
        QTest::newRow("εr below 1") << ground << "0,99"
                                    << "0"
                                    << "permittivityProblem" << LinkSettings{};
        QTest::newRow("εr no number") << ground << "viel"
                                      << "0"
                                      << "permittivityProblem" << LinkSettings{};
        QTest::newRow("σ negative") << ground << "15"
                                    << "-0.001"
                                    << "conductivityProblem" << LinkSettings{};
        QTest::newRow("σ empty") << ground << "15"
                                 << "  "
                                 << "conductivityProblem" << LinkSettings{};
        // A foreign unit is refused, neither scaled to 0.005 S/m nor dropped to leave 5.
        QTest::newRow("σ in another unit") << ground << "15"
                                           << "5 mS/m"
                                           << "conductivityProblem" << LinkSettings{};
        // A gain may be negative while losses may not, and the unit may follow the number without
        // a space.
        QTest::newRow("gain and losses") << receiver << "-3,5 dBi"
                                         << "1.5dB"
                                         << "" << friis({}, -3.5, 1.5);
        // 1e300 still fits in a double, so the range check has to refuse it, not the reading of
        // the number.
        QTest::newRow("gain beyond any antenna") << receiver << "1e300"
                                                 << "0"
                                                 << "rxGainProblem" << LinkSettings{};
        QTest::newRow("negative losses") << receiver << "2"
                                         << "-1"
                                         << "rxLossesProblem" << LinkSettings{};
        // "dBi" begins with "dB", so a unit matched only by its beginning would let this through.
        QTest::newRow("losses in dBi") << receiver << "2"
                                       << "1 dBi"
                                       << "rxLossesProblem" << LinkSettings{};
    }

    void theDialogsTakeOnlyWhatTheModelTakes() {
        QFETCH(LinkValuesDialog::Kind, kind);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, refusedField);
        QFETCH(LinkSettings, taken);
        LinkValuesDialog dialog(form_.get(), kind, LinkSettings{});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
        QCOMPARE(edits.size(), 2);
        edits.at(0)->setText(first);
        edits.at(1)->setText(second);
        dialog.accept();
        // Checks every problem label, not just the expected one: the refused field's must be
        // visible and hold a full sentence, the others must be hidden. An empty refusedField
        // matches no object name, so then none may show.
        for (const QLabel* problem : dialog.findChildren<QLabel*>()) {
            if (problem->objectName().endsWith(QStringLiteral("Problem"))) {
                const bool refused = problem->objectName() == refusedField;
                QCOMPARE(problem->isVisible(), refused);
                QCOMPARE(problem->text().endsWith(QLatin1Char('.')), refused);
            }
        }
        QCOMPARE(dialog.isVisible(), !refusedField.isEmpty());
        // A dialog with a refused value hands the settings back unchanged, which is why the
        // refused rows expect the defaults.
        QCOMPARE(dialog.appliedTo(LinkSettings{}), taken);
    }

    void theReceiverFromItsMenu() {
        const QImage model = form_->currentMap();
        // 99 dBi is within the limits, so it is Cancel that keeps the settings as they were, not a
        // refusal.
        answerNextDialog([](LinkValuesDialog& dialog) { setField(dialog, "rxGainEdit", "99"); },
                         false);
        menus().friisAction()->trigger();
        QCOMPARE(form_->linkSettings(), LinkSettings{}); // cancelled: nothing changes
        // Triggering a checkable action ticks it before the dialog opens, so cancelling has to
        // take the tick back.
        QVERIFY(!menus().friisAction()->isChecked());

        answerNextDialog(
            [](LinkValuesDialog& dialog) {
                setField(dialog, "rxGainEdit", QStringLiteral("0"));
                setField(dialog, "rxLossesEdit", QStringLiteral("0"));
            },
            true);
        menus().friisAction()->trigger();
        QCOMPARE(form_->scenario().receiverKind, ReceiverKind::Friis);
        // The whole link is compared, so the ground must still be the default after a change of
        // receiver.
        QCOMPARE(form_->setup().link, friis({}, 0, 0));
        // Friis' 0 dBi antenna receives 16.2 dB more than the model's allowance.
        QVERIFY(form_->currentMap() != model);
        emit menus().receiverMenu()->aboutToShow();
        QCOMPARE(checkedTexts(*menus().receiverMenu()), QStringList{"Datenblatt (Friis)…"});
        action(QStringLiteral("modelReceiverAction"))->trigger();
        QCOMPARE(form_->currentMap(), model);
    }

    void theGroupsCaptionNamesTheChoiceInItsFrame_data() {
        QTest::addColumn<LinkSettings>("link");
        QTest::addColumn<QString>("named"); // a word the caption or its hint must hold
        QTest::newRow("sea water") << namedGround(GroundName::SeaWater) << "Meerwasser";
        QTest::newRow("very dry ground, Friis")
            << friis(namedGround(GroundName::VeryDry), 2, 1) << "Sehr trockener Boden";
        QTest::newRow("fresh water, Friis")
            << friis(namedGround(GroundName::FreshWater), 2, 1) << "Süßwasser";
        LinkSettings own;
        own.ground.kind = GroundChoice::Kind::Own;
        QTest::newRow("own values") << own << "Eigene Werte";
        QTest::newRow("the curve, Friis") << friis({}, 2.5, 0.5) << "Gewinn 2,5 dBi";
    }

    void theGroupsCaptionNamesTheChoiceInItsFrame() {
        QFETCH(LinkSettings, link);
        QFETCH(QString, named);
        const QGroupBox* group = controls(*form_).groundGroup;
        form_->setLinkSettings(link);
        QVERIFY(group->title() != QStringLiteral("Erde"));
        QVERIFY(!group->title().isEmpty());
        // Measured in the group's own font, with 10 pixels of its width left over for the frame.
        // The hint has no such limit, so it must hold the full name even where the title is
        // shortened.
        const int titleWidth = QFontMetrics(group->font()).horizontalAdvance(group->title());
        QVERIFY2(titleWidth <= group->width() - 10, qPrintable(group->title()));
        QVERIFY2(group->toolTip().contains(named), qPrintable(group->toolTip()));
        // Holds in both directions: a Friis receiver must be mentioned, and the rows with the
        // model's receiver must not mention it.
        QCOMPARE(group->toolTip().contains(QStringLiteral("Friis")),
                 link.receiver == ReceiverKind::Friis);
        QCOMPARE(group->accessibleDescription(), group->toolTip());

        form_->setLinkSettings(LinkSettings{});
        QCOMPARE(group->title(), QStringLiteral("Erde"));
        QVERIFY(group->toolTip().isEmpty());
    }

    void theMapIsTheRenderOfTheChosenLink() {
        // Sea water's constants are P.527's at every frequency: εr 70, σ 5 S/m.
        form_->chooseBand(BandChoice::band(5));
        LinkSettings link = friis(namedGround(GroundName::SeaWater), 4, 2.5);
        link.polarisation = Polarisation::Horizontal;
        form_->setLinkSettings(link);
        // The copy supplies what this test does not choose, such as the wavelength. The ground,
        // polarisation and receiver fields are then overwritten with literal values, so a wrong
        // one in the window's scenario shows up as a different picture.
        Scenario expected = form_->scenario();
        expected.groundKind = GroundKind::Fresnel;
        expected.groundPermittivity = 70.0;
        expected.groundConductivitySPerM = 5.0;
        expected.polarisation = Polarisation::Horizontal;
        expected.roughnessM = 0.0;
        expected.receiverKind = ReceiverKind::Friis;
        expected.rxGainDbi = 4.0;
        expected.rxLossesDb = 2.5;
        QCOMPARE(expected.lambda, kBands.at(5).wavelengthM);
        QImage map(controls(*form_).map->size(), QImage::Format_RGB32);
        drawCoverageMap(map, form_->metresPerPixel(), expected, 0);
        QImage shown = form_->currentMap();
        // Images of different formats do not compare equal even with the same pixels, hence the
        // conversion to the format drawn above.
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), map);
    }

    void theReadoutGivesTheVoltageOfTheChosenLink() {
        const QPoint at(250, 150);
        const std::int32_t scale = form_->metresPerPixel();
        // The readout's position is turned into a distance and a height just as the map places
        // them, by column and row at the current scale; the row needs the map's height as well.
        const std::int32_t a = distanceAtColumn(at.x(), scale);
        const std::int32_t b = heightAtRow(at.y(), controls(*form_).map->height(), scale);
        const double model = pointVoltage(form_->scenario(), a, b);
        form_->setLinkSettings(friis(namedGround(GroundName::SeaWater), 3, 1));
        const double chosen = pointVoltage(form_->scenario(), a, b);
        // If both links gave the same text, the readout could be stale and still pass the last
        // check.
        QVERIFY(voltageReadoutText(chosen) != voltageReadoutText(model));
        // The pointer is parked elsewhere first, so that the second call is a real move onto the
        // map. mapTo() turns the point on the map into one in the window, which is what
        // windowHandle() expects.
        QTest::mouseMove(form_->windowHandle(), QPoint(1, 1));
        QTest::mouseMove(form_->windowHandle(), controls(*form_).map->mapTo(form_.get(), at));
        // The readout is compared only after the pending redraw has run.
        QTRY_VERIFY_WITH_TIMEOUT(!controls(*form_).redrawTimer->isActive(), kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(controls(*form_).voltageReadout->text(),
                                  voltageReadoutText(chosen), kPatienceMs);
    }

    void theHelpNamesEveryEntryAndTheLevelsRelation() {
        // simplified() turns line breaks and runs of spaces into single spaces, so a phrase broken
        // across lines in the help is still found.
        const QString help = HelpWindow::helpHtml().simplified();
        QStringList named;
        for (const QMenu* menu : {menus().groundMenu(), menus().receiverMenu()}) {
            named << menu->title();
            for (const QAction* entry : menu->actions()) {
                // The named grounds are told as a range, from the first to the last.
                if (!entry->isSeparator() && !entry->data().isValid()) {
                    named << entry->text();
                }
            }
        }
        named << fromUtf8View(kGrounds.front().germanLabel)
              << fromUtf8View(kGrounds.back().germanLabel);
        for (const QString& text : named) {
            // Each name must stand in German quotation marks, as an entry being cited; the same
            // word in running text does not count. On failure the message gives the missing name.
            QVERIFY2(help.contains(QStringLiteral("„%1“").arg(text)), qPrintable(text));
        }
        QVERIFY(help.contains(QStringLiteral("16,2 dB")));
        QVERIFY(help.contains(QStringLiteral("Reflektivität des Reglers schwächt die Reflexion "
                                             "zusätzlich")));
    }

    void aSetupCarriesTheLink() {
        const LinkSettings link = friis(namedGround(GroundName::FreshWater), 1, 2);
        // Starts from the window's present setup, so only the link differs and the rest is applied
        // as it was.
        WindowSetup setup = form_->setup();
        setup.link = link;
        setup.link.polarisation = Polarisation::Horizontal;
        form_->applySetup(setup);
        QCOMPARE(form_->setup(), setup);
        // The setup coming back equal shows only that it was stored; these checks show that it
        // also reached the scenario the map is computed from.
        QCOMPARE(form_->scenario().polarisation, Polarisation::Horizontal);
        QCOMPARE(form_->scenario().groundKind, GroundKind::Fresnel);
        QCOMPARE(form_->scenario().rxLossesDb, 2.0);
    }
};

int main(int argc, char** argv) {
    return tamvela::testing::runWindowTest<TestLinkMenus>(argc, argv);
}

#include "tst_link_menus.moc"
