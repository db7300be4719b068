#pragma once

class QWidget;

namespace tamvela {

// Tells assistive technology what the window's controls are: the names of the sliders and the
// map (window_layout.h), each edit named by its label, and each slider's value as the window
// shows it ("1.0 m", "100 %", "30°"), Up raising it. clientArea holds the controls by name.
void describeForAssistiveTechnology(QWidget& clientArea);

} // namespace tamvela
