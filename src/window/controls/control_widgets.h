#pragma once

#include <QList>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace tamvela {

class Label;
class FailureState;
class RadioGroup;
class TrackBar;
struct Scenario;
struct WindowSetup;

// The widgets of the model's inputs, each made at its place in window_layout.h, in its layout
// state; what they mean is ModelControls'.
struct ControlWidgets {
    Label* heightLabel = nullptr;
    TrackBar* heightSlider = nullptr;
    QLineEdit* powerEdit = nullptr;
    QLineEdit* gainEdit = nullptr;
    RadioGroup* bandGroup = nullptr;
    RadioGroup* scaleGroup = nullptr;
    QGroupBox* groundGroup = nullptr;
    Label* reflectivityLabel = nullptr;
    TrackBar* reflectivitySlider = nullptr;
    QCheckBox* groundCheckBox = nullptr;
    Label* tiltLabel = nullptr;
    TrackBar* tiltSlider = nullptr;
    QCheckBox* isotropicCheckBox = nullptr;
    QCheckBox* echoOnlyCheckBox = nullptr;
};

// Makes them in clientArea in the order of the layout's table, the switches as scenario has
// them. A field left shows its text from the start.
ControlWidgets makeControlWidgets(QWidget& clientArea, const Scenario& scenario);

// Shows the power and gain fields' marks as failures holds them for the values of scenario.
void markFields(const ControlWidgets& widgets, const FailureState& failures,
                const Scenario& scenario);

// The widgets in the order Tab visits them, the height slider first.
QList<QWidget*> tabOrder(const ControlWidgets& widgets);

// The fields' texts, the sliders' positions, the switches and the scale as setup holds them;
// the band, the link settings and the sensitivity are left as they are.
void readPositions(const ControlWidgets& widgets, WindowSetup& setup);
// Sets the fields, the sliders, the switches and the scale as setup holds them, in that order,
// each reporting its change as the user's would.
void setPositions(const ControlWidgets& widgets, const WindowSetup& setup);

} // namespace tamvela
