#pragma once

namespace tamvela {

// The window is laid out in device pixels for a 96-dpi screen and must look the same, pixel for
// pixel, on every screen. Qt 6 scales for high-dpi screens unless told not to, and
// QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS scale even then, so this switches all three off in
// the process environment. The styles size their frames, thumbs, tick marks, check boxes and
// radio circles by the logical dpi (Xft.dpi, QT_FONT_DPI), so this also makes Qt take every
// screen as one of 96 dpi. Call it before the application object exists.
// (The window's fonts are given in pixels, which no dpi setting touches.)
void neutraliseHighDpiScaling();

} // namespace tamvela
