#pragma once

namespace tamvela {

// The window scales with the desktop as any Qt 6 program does (Xft.dpi, QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS, a Wayland output's scale): its layout stays in device-independent
// pixels, which Qt maps onto the device's pixels, and text is drawn at the device's resolution.
// The styles, though, would also size their frames, thumbs, tick marks, check boxes and radio
// circles by the logical dpi (QT_FONT_DPI, or Xft.dpi where scaling is off), enlarging them
// inside their fixed rectangles; this makes fonts and styles take every screen as one of 96 dpi,
// so that they follow the scale alone. Call it before the application object exists.
void sizeFontsAndStylesByScaleOnly();

} // namespace tamvela
