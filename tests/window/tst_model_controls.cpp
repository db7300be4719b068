// The controls of the model's inputs on their own, without the window: which input each control
// sets, what it tells by its signals, and the setup they hold.
#include "model/bands.h"
#include "model/scenario.h"
#include "window/controls/model_controls.h"
#include "window/setup_figure.h"
#include "window/widgets/radiogroup.h"
#include "window/widgets/tamvelastyle.h"
#include "window/widgets/trackbar.h"
#include "window/window_layout.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace tamvela;

// The field travels as a signal argument that QSignalSpy stores in a QVariant, and
// aFieldTellsWhatItRead takes it out again by its type.
Q_DECLARE_METATYPE(tamvela::FailureState::Field)

namespace {

// The controls built in a client area of their own, beside a stand-in for the map of the
// layout's size, with every report counted.
struct Fixture {
    // The order matters: the client area has its size and the map its place before the controls
    // are built from both. The spies are attached last, so signals sent during construction are
    // not counted and both counts start at zero.
    Fixture() {
        client.resize(layout::kControlsExtent);
        map.setParent(&client);
        map.setGeometry(layout::control("map").rect);
        controls = std::make_unique<ModelControls>(client, map, nullptr);
        changes = std::make_unique<QSignalSpy>(controls.get(), &ModelControls::settingsChanged);
        readings = std::make_unique<QSignalSpy>(controls.get(), &ModelControls::fieldRead);
    }
    // Finds a control by its object name. An unknown name ends the whole run through qFatal, so
    // callers use the result without a null check.
    template <class Widget> Widget* child(const char* name) const {
        auto* const widget = client.findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no control %s", name);
        }
        return widget;
    }

    // Declared first and so destroyed last. The map is a child of this widget but also a member;
    // being destroyed earlier, it takes itself off the parent's list, and the client does not try
    // to delete it.
    QWidget client;
    QWidget map;
    std::unique_ptr<ModelControls> controls;
    // The spies are declared after the controls they watch and are destroyed before them.
    std::unique_ptr<QSignalSpy> changes;
    std::unique_ptr<QSignalSpy> readings;
};

// What each input is as a number, for one table of expectations.
enum class Input { Height, Tilt, Reflectivity, Ground, Isotropic, EchoOnly, Wavelength, Scale };

// Reads one input back as a number, with switches as 1 or 0, so that one table column can hold
// every expectation.
double valueOf(Input input, const ModelControls& controls) {
    const Scenario& scenario = controls.scenario();
    switch (input) {
    case Input::Height:
        return scenario.txHeight;
    case Input::Tilt:
        return scenario.tiltDeg;
    case Input::Reflectivity:
        return scenario.reflectivityPct;
    case Input::Ground:
        return scenario.groundOn ? 1 : 0;
    case Input::Isotropic:
        return scenario.isotropic ? 1 : 0;
    case Input::EchoOnly:
        return scenario.echoOnly ? 1 : 0;
    case Input::Wavelength:
        return scenario.lambda;
    case Input::Scale:
        return controls.metresPerPixel();
    }
    // The switch covers all values of Input; this return only satisfies the function's signature.
    // A new input needs a case above, or it would read as 0.
    return 0;
}

} // namespace

// The macro specialises a Qt template and has to stand at global scope, outside the unnamed
// namespace that holds Input.
Q_DECLARE_METATYPE(Input)

class TestModelControls : public QObject {
    Q_OBJECT

private slots:
    // Installed once, before a fixture creates its widgets.
    void initTestCase() { installTamvelaStyle(); }

    void eachControlSetsItsInputAndReportsOnce_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("position"); // a slider's position, a box's state, a group's item
        QTest::addColumn<Input>("input");
        QTest::addColumn<double>("value");
        // The height slider counts downwards in steps of 0.2 m: position 0 is 5.0 m, position 25
        // is 0 m, and position 20 would be 1.0 m.
        QTest::newRow("height slider at its top: the highest antenna")
            << "heightSlider" << 0 << Input::Height << 5.0;
        QTest::newRow("height slider at its bottom")
            << "heightSlider" << 25 << Input::Height << 0.0;
        // One tilt step is 10 degrees, so -10 stands for -100 degrees.
        QTest::newRow("tilt slider at its left end")
            << "tiltSlider" << -10 << Input::Tilt << -100.0;
        // The position is what is taken off 100 %. At the bottom that is 50, which leaves 50 %.
        QTest::newRow("reflectivity slider at its bottom: 50 %")
            << "reflectivitySlider" << 50 << Input::Reflectivity << 50.0;
        QTest::newRow("ground switched off") << "groundCheckBox" << 0 << Input::Ground << 0.0;
        QTest::newRow("isotropic switched on")
            << "isotropicCheckBox" << 1 << Input::Isotropic << 1.0;
        QTest::newRow("echo only switched on") << "echoOnlyCheckBox" << 1 << Input::EchoOnly << 1.0;
        // The wavelength in metres, about 300 divided by the megahertz: 300 / 27 = 11.1, and 300 /
        // 433 = 0.693 for the last band.
        QTest::newRow("the 27 MHz band") << "bandGroup" << 0 << Input::Wavelength << 11.1;
        QTest::newRow("the group's last band, 433 MHz")
            << "bandGroup" << kWindowBandCount - 1 << Input::Wavelength << 0.693;
        // 10 000 m over 500 points make 20 m for each point.
        QTest::newRow("10 km over the map's 500 points")
            << "scaleGroup" << 1 << Input::Scale << 20.0;
    }

    void eachControlSetsItsInputAndReportsOnce() {
        QFETCH(QString, control);
        QFETCH(int, position);
        QFETCH(Input, input);
        QFETCH(double, value);
        Fixture fixture;
        QWidget* const widget = fixture.child<QWidget>(control.toLatin1().constData());
        // The position column means something different for each kind of control, so the widget's
        // real type decides how it is applied. The radio button is checked through its group.
        if (auto* const bar = qobject_cast<TrackBar*>(widget)) {
            bar->setPosition(position);
        } else if (auto* const box = qobject_cast<QCheckBox*>(widget)) {
            box->setChecked(position != 0);
        } else if (auto* const group = qobject_cast<RadioGroup*>(widget)) {
            group->button(position)->setChecked(true);
        }
        // Choosing a band toggles two radio buttons, the old one off and the new one on, yet it
        // must be reported once. A row only works if its value differs from the start state,
        // because setting an unchanged value changes nothing.
        QCOMPARE(fixture.changes->count(), 1);
        // fieldRead belongs to the text fields; sliders, boxes and groups stay silent on it.
        QCOMPARE(fixture.readings->count(), 0);
        QVERIFY2(qAbs(valueOf(input, *fixture.controls) - value) < 0.01,
                 qPrintable(QString::number(valueOf(input, *fixture.controls))));
    }

    void aFieldTellsWhatItRead_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // the scenario's power or gain after it
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("misread");
        QTest::newRow("power read whole") << "powerEdit"
                                          << "0.5" << 0.5 << false << "";
        // The number at the front counts and the rest is dropped, but the user is told what was
        // understood.
        QTest::newRow("power with a stray letter") << "powerEdit"
                                                   << "2x" << 2.0 << false << "gelesen als 2 W";
        // A double ends near 1.8e308. The number is refused as a whole, and the scenario keeps
        // 0.1.
        QTest::newRow("power beyond a double: the start value stays")
            << "powerEdit"
            << "1e400" << 0.1 << true << "";
        // dBd is relative to a half-wave dipole, which has 2.15 dBi, so 0 dBd is a factor of
        // 10^0.215 = 1.64.
        QTest::newRow("gain in dBd") << "gainEdit"
                                     << "0 dBd" << 1.64 << false << "";
        QTest::newRow("gain beyond a double: the start value stays")
            << "gainEdit"
            << "-1e400" << 0.3 << true << "";
    }

    void aFieldTellsWhatItRead() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, failed);
        QFETCH(QString, misread);
        Fixture fixture;
        fixture.child<QLineEdit>(control.toLatin1().constData())->setText(text);
        QCOMPARE(fixture.readings->count(), 1);
        // A change is reported for a failed text too, although the scenario keeps its old value.
        QCOMPARE(fixture.changes->count(), 1);
        const QList<QVariant> reading = fixture.readings->first();
        const bool power = control == QStringLiteral("powerEdit");
        // The arguments of the signal in order: the field, the error, the text that failed, and
        // the note on a partial reading. The second and third are filled only on failure; a stray
        // letter fills the fourth alone.
        QCOMPARE(reading.at(0).value<FailureState::Field>(),
                 power ? FailureState::Field::Power : FailureState::Field::Gain);
        QCOMPARE(!reading.at(1).toString().isEmpty(), failed);
        QCOMPARE(reading.at(2).toString().contains(text), failed);
        QCOMPARE(reading.at(3).toString(), misread);
        const Scenario& scenario = fixture.controls->scenario();
        QVERIFY(qAbs((power ? scenario.P : scenario.Gt) - value) < 0.01);
    }

    void aSetupAppliedIsTheSetupHeld_data() {
        QTest::addColumn<bool>("frequency");
        QTest::newRow("a band of the group") << false;
        QTest::newRow("a frequency from the menu: no button selected") << true;
    }

    void aSetupAppliedIsTheSetupHeld() {
        QFETCH(bool, frequency);
        Fixture fixture;
        WindowSetup setup;
        // These values all differ from those the window starts with, so a setting that applySetup
        // or setup() left out would show in the comparison.
        setup.band = frequency ? BandChoice::frequency(144.5) : BandChoice::band(3);
        setup.powerText = QStringLiteral("20 dBm");
        setup.gainText = QStringLiteral("2");
        setup.heightPosition = 5;
        setup.tiltPosition = -4;
        setup.reflectivityPosition = 30;
        setup.groundOn = false;
        setup.echoOnly = true;
        setup.isotropic = true;
        setup.scaleIndex = 2;
        fixture.controls->applySetup(setup);
        QCOMPARE(fixture.controls->setup(), setup);
        QCOMPARE(fixture.controls->bandChoice(), setup.band);
        auto* const bandGroup = fixture.child<RadioGroup>("bandGroup");
        // A frequency of its own matches no radio button, and the group then has a negative index.
        QCOMPARE(bandGroup->itemIndex() < 0, frequency);
        const Scenario& scenario = fixture.controls->scenario();
        // 20 dBm are 100 mW, or 0.1 W. The conversion goes through a power of ten, hence the small
        // tolerance; the plain gain of 2 is compared directly.
        QVERIFY(qAbs(scenario.P - 0.1) < 1e-9);
        QCOMPARE(scenario.Gt, 2.0);
        QVERIFY(!scenario.groundOn && scenario.echoOnly && scenario.isotropic);
        // The name is built from the band and the scale, with a decimal comma as in the window's
        // texts. Scale index 2 is the 25 km range.
        QCOMPARE(settingsNameFor(fixture.controls->setup()),
                 frequency ? QStringLiteral("tamvela-144,5MHz-25km")
                           : QStringLiteral("tamvela-433MHz-25km"));
    }

    void aFigureNamesTheSetupAsTyped_data() {
        QTest::addColumn<QString>("power");
        QTest::addColumn<QString>("gain");
        QTest::addColumn<QString>("powerShown"); // beside the watts; empty: the watts alone
        QTest::addColumn<QString>("gainShown");
        QTest::newRow("units as typed, spaced as the caption spaces them") << "14dBm"
                                                                           << "2dBi"
                                                                           << "14 dBm"
                                                                           << "2 dBi";
        // Neither text adds anything: the power is already in watts, and the gain has no unit to
        // show.
        QTest::newRow("watts and a bare factor: the values alone") << "0,1 W"
                                                                   << "0.3"
                                                                   << ""
                                                                   << "";
        // Millivolts are no unit of power, so the field is read only in part. Repeating "100 mV"
        // in the caption would name a power the map was not drawn with.
        QTest::newRow("a power not read whole: the value the map used") << "100 mV"
                                                                        << "2dBi"
                                                                        << ""
                                                                        << "2 dBi";
        QTest::newRow("a power beyond a double: the value the map used") << "1e400"
                                                                         << "2dBi"
                                                                         << ""
                                                                         << "2 dBi";
    }

    void aFigureNamesTheSetupAsTyped() {
        QFETCH(QString, power);
        QFETCH(QString, gain);
        QFETCH(QString, powerShown);
        QFETCH(QString, gainShown);
        WindowSetup setup;
        setup.powerText = power;
        setup.gainText = gain;
        setup.band = BandChoice::frequency(72);
        setup.scaleIndex = 1;
        Scenario scenario;
        // 0.25 W matches none of the power texts in the table, so finding it in the result shows
        // that the value came from the scenario and not from the field.
        scenario.P = 0.25;
        const FigureSettings settings = figureSettingsFor(setup, scenario);
        QCOMPARE(QString::fromStdString(settings.powerText), powerShown);
        QCOMPARE(QString::fromStdString(settings.gainText), gainShown);
        QCOMPARE(settings.scenario.P, 0.25); // the map's values, whatever the fields hold
        QCOMPARE(settings.bandText, std::string("72 MHz"));
        QVERIFY(settings.frequencyGiven);
        QCOMPARE(settings.scaleIndex, 1);
        QCOMPARE(settings.language, Language::german);
    }
};

QTEST_MAIN(TestModelControls)
#include "tst_model_controls.moc"
