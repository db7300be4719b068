#pragma once

namespace tamvela {

// The window is laid out in device pixels for a 96-dpi screen and must keep that geometry on
// every screen. Qt 6 scales for high-dpi screens unless told not to, and QT_SCALE_FACTOR and
// QT_SCREEN_SCALE_FACTORS scale even then, so this switches all three off in the process
// environment. Call it before the application object exists; it has no effect afterwards.
// (Fonts are given in pixels, which QT_FONT_DPI does not touch.)
void neutraliseHighDpiScaling();

} // namespace tamvela
