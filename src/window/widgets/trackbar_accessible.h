#pragma once

namespace tamvela {

// Makes assistive technology see every TrackBar as a slider that reports the value the window
// shows for its position ("1.0 m") rather than the position itself, and that can be set to
// such a value. Installing it more than once installs it once.
void installTrackBarAccessibility();

} // namespace tamvela
