/*
 * Builds the window's controls from the layout tables and carries their state to and from a
 * WindowSetup. makeControlWidgets comes first, since the other functions use the pointers it
 * returns without a test. readPositions and setPositions cover the same values, so a control added
 * to one belongs in the other as well; neither handles the band group. The remaining functions
 * mark the two edits that can hold a failure and list the controls in keyboard order.
 */
#include "window/controls/control_widgets.h"

#include "model/bands.h"
#include "model/scenario.h"
#include "window/failure_state.h"
#include "window/layout_controls.h"
#include "window/widgets/field_marking.h"
#include "window/widgets/label.h"
#include "window/widgets/radiogroup.h"
#include "window/widgets/trackbar.h"
#include "window/window_layout.h"
#include "window/window_setup.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace tamvela {

namespace {

// Puts a field's cursor back to its start when the field is left, so that it shows its text
// from the start, number before unit, not its scrolled end; not when the focus only goes to a
// box or menu for a while: typing goes on where it was.
class FieldStartOnLeave : public QObject {
public:
    using QObject::QObject;

protected:
    // Only watches: the base class returns false, so the field still gets the event and does its
    // own work on losing the focus.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                // The cast holds because startShownOnLeave, which installs the filter, takes only
                // a QLineEdit.
                static_cast<QLineEdit*>(watched)->setCursorPosition(0);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The field is the filter's parent and deletes it. The field is handed back so that the call can
// wrap its creation.
QLineEdit* startShownOnLeave(QLineEdit* field) {
    field->installEventFilter(new FieldStartOnLeave(field));
    return field;
}

} // namespace

// Of the scenario only the three check box states are used; the radio groups start from constants,
// and the sliders and edits from their layout entries. Saved values arrive afterwards through
// setPositions.
ControlWidgets makeControlWidgets(QWidget& clientArea, const Scenario& scenario) {
    QWidget* const client = &clientArea;
    using layout::control;
    ControlWidgets made;

    made.heightLabel = makeLabel(control("heightLabel"), client);
    // These two labels, like the antenna group below, are not kept in the result; other code
    // reaches them through the client area by name, as the label and edit pairs for assistive
    // technology do.
    makeLabel(control("powerLabel"), client);
    makeLabel(control("gainLabel"), client);
    made.heightSlider =
        makeTrackBar(control("heightSlider"), Qt::Vertical, layout::kHeightRange, client);
    made.powerEdit = startShownOnLeave(makeEdit(control("powerEdit"), client));
    made.gainEdit = startShownOnLeave(makeEdit(control("gainEdit"), client));

    // The radio group gets kWindowBandCount of the bands, whereas the scale group below lists
    // every scale.
    made.bandGroup = makeRadioGroup(control("bandGroup"), itemLabels(kBands, kWindowBandCount),
                                    kStartBandIndex, client);
    made.scaleGroup = makeRadioGroup(control("scaleGroup"),
                                     itemLabels(kMapScales, static_cast<int>(kMapScales.size())),
                                     kStartScaleIndex, client);

    made.groundGroup = makeGroupBox(control("groundGroup"), client);
    made.reflectivityLabel = makeLabel(control("reflectivityLabel"), client);
    made.reflectivitySlider = makeTrackBar(control("reflectivitySlider"), Qt::Vertical,
                                           layout::kReflectivityRange, client);
    made.groundCheckBox = makeCheckBox(control("groundCheckBox"), scenario.groundOn, client);

    makeGroupBox(control("antennaGroup"), client);
    made.tiltLabel = makeLabel(control("tiltLabel"), client);
    made.tiltSlider =
        makeTrackBar(control("tiltSlider"), Qt::Horizontal, layout::kTiltRange, client);
    made.isotropicCheckBox = makeCheckBox(control("isotropicCheckBox"), scenario.isotropic, client);

    made.echoOnlyCheckBox = makeCheckBox(control("echoOnlyCheckBox"), scenario.echoOnly, client);
    return made;
}

// Whether a field is marked follows from the failures and the scenario given, so a change in
// either shows only after another call. The layout's hint is passed each time along with the mark.
void markFields(const ControlWidgets& widgets, const FailureState& failures,
                const Scenario& scenario) {
    markField(*widgets.powerEdit, fromView(layout::control("powerEdit").hint),
              failures.marks(FailureState::Field::Power, scenario));
    markField(*widgets.gainEdit, fromView(layout::control("gainEdit").hint),
              failures.marks(FailureState::Field::Gain, scenario));
}

// The position in the list is the position in the chain: height and the two edits, then the
// buttons of both radio groups, then the ground, antenna and echo controls.
QList<QWidget*> tabOrder(const ControlWidgets& widgets) {
    // Every button of a radio group is in the chain; only the selected one takes Tab
    // (RadioGroup keeps the focus policies right), and hidden controls are skipped.
    QList<QWidget*> chain{widgets.heightSlider, widgets.powerEdit, widgets.gainEdit};
    for (RadioGroup* group : {widgets.bandGroup, widgets.scaleGroup}) {
        for (int i = 0; i < group->count(); ++i) {
            chain.append(group->button(i));
        }
    }
    chain.append({widgets.reflectivitySlider, widgets.groundCheckBox, widgets.tiltSlider,
                  widgets.isotropicCheckBox, widgets.echoOnlyCheckBox});
    return chain;
}

// Takes the raw state: the edits' text as typed, even if it is no valid number, and slider
// positions rather than metres, degrees or percent.
void readPositions(const ControlWidgets& widgets, WindowSetup& setup) {
    setup.powerText = widgets.powerEdit->text();
    setup.gainText = widgets.gainEdit->text();
    setup.heightPosition = widgets.heightSlider->position();
    setup.tiltPosition = widgets.tiltSlider->position();
    setup.reflectivityPosition = widgets.reflectivitySlider->position();
    setup.groundOn = widgets.groundCheckBox->isChecked();
    setup.echoOnly = widgets.echoOnlyCheckBox->isChecked();
    setup.isotropic = widgets.isotropicCheckBox->isChecked();
    setup.scaleIndex = widgets.scaleGroup->itemIndex();
}

// Controls are set one after another. setChecked emits toggled when the state changes, so a
// connected slot can run in the middle of this, while the controls further down still hold their
// old values.
void setPositions(const ControlWidgets& widgets, const WindowSetup& setup) {
    setFieldText(*widgets.powerEdit, setup.powerText);
    setFieldText(*widgets.gainEdit, setup.gainText);
    widgets.heightSlider->setPosition(setup.heightPosition);
    widgets.tiltSlider->setPosition(setup.tiltPosition);
    widgets.reflectivitySlider->setPosition(setup.reflectivityPosition);
    widgets.groundCheckBox->setChecked(setup.groundOn);
    widgets.echoOnlyCheckBox->setChecked(setup.echoOnly);
    widgets.isotropicCheckBox->setChecked(setup.isotropic);
    // The scale is chosen through its button, so scaleIndex must be the index of a button in the
    // group, as itemIndex gives it for a selected one.
    widgets.scaleGroup->button(setup.scaleIndex)->setChecked(true);
}

} // namespace tamvela
