#pragma once

#include "model/bands.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <string_view>
#include <utility>

namespace tamvela::layout {

// Outer size of the window, frame and title bar included, in pixels.
inline constexpr QSize kWindowOuterSize{708, 434};
// The controls cover the client area up to here; a smaller client area scrolls.
inline constexpr QSize kControlsExtent{689, 393};
// Where the window stands until start-up centres it.
inline constexpr QPoint kTopLeft{246, 135};
// The window's caption: this, then the first two parts of the project's version.
inline constexpr std::string_view kCaptionName = "Tamvela V";

// One control of the window's fixed layout, in the order the controls are created (a later
// sibling lies above an earlier one). The name is the control's object name; the parent is the
// name of the group it sits in, empty for the client area; the rectangle is in the parent's
// coordinates, and of a label only its top left corner counts, since a label takes the size of
// its text. A radio group's items come from the model's tables; its buttons show its hint.
struct Control {
    std::string_view name;
    std::string_view parent;
    QRect rect;
    std::string_view text;
    std::string_view hint;
};

// clang-format off: one control a line reads best
inline constexpr auto kControls = std::to_array<Control>({
    {"map", "", {48, 32, kMapWidthPx, kMapHeightPx}, "", ""},
    {"heightLabel", "", {8, 152, 0, 0}, "xLabel", ""},
    {"powerLabel", "", {664, 32, 0, 0}, "P[W]", ""},
    {"gainLabel", "", {664, 64, 0, 0}, "Gain", ""},
    {"heightAxisLabel", "", {0, 32, 0, 0}, "-", ""},
    {"distanceAxisLabel", "", {512, 333, 0, 0}, "-", ""},
    {"heightSlider", "", {16, 168, 25, 161}, "", "Antennenhöhe des Senders [m]"},
    {"powerEdit", "", {624, 32, 33, 21}, "0.1", "Senderleistung in Watt"},
    {"gainEdit", "", {624, 64, 33, 21}, "0.3", "Antennengewinn des Senders"},
    {"readoutGroup", "", {616, 264, 73, 73}, "Kursor", "Signalstärke am Mauskursor"},
    {"distanceReadout", "readoutGroup", {6, 20, 0, 0}, "R:", "horizontale Entfernung zum Sender"},
    {"heightReadout", "readoutGroup", {6, 36, 0, 0}, "h:", "Höhe des Modells"},
    {"voltageReadout", "readoutGroup", {6, 52, 0, 0}, "U:", "Empfängereingangsspannung"},
    {"bandGroup", "", {616, 96, 73, 89}, "Band", "verwendetes Frequenzband"},
    {"scaleGroup", "", {616, 192, 73, 65}, "Massstab", "Bereich der grafischen  Darstellung"},
    {"groundGroup", "", {560, 24, 49, 313}, "Erde", ""},
    {"reflectivityLabel", "groundGroup", {11, 292, 0, 0}, "refLabel", ""},
    {"reflectivitySlider", "groundGroup", {8, 32, 25, 257}, "", "Reflektivität des Erdbodens [%]"},
    {"groundCheckBox", "groundGroup", {8, 16, 33, 17}, "an", "Erdreflektion an"},
    {"antennaGroup", "", {48, 344, 313, 49}, "TX-Antenne", ""},
    {"tiltLabel", "antennaGroup", {192, 20, 0, 0}, "0°", ""},
    {"tiltSlider", "antennaGroup", {8, 16, 185, 25}, "", "Winkel der Senderantenne"},
    {"isotropicCheckBox",
     "antennaGroup",
     {224, 20, 81, 17},
     "Kugelstrahler",
     "Abschalten der Antennenrichtwirkung"},
    {"echoOnlyCheckBox", "", {568, 0, 73, 25}, "nur Echo", ""},
});
// clang-format on

// The entry of kControls with this name; a name that is not there does not compile.
consteval const Control& control(std::string_view name) {
    for (const Control& entry : kControls) {
        if (entry.name == name) {
            return entry;
        }
    }
    throw "no control of this name in the layout";
}

// Names that assistive technology reads for controls that show no caption of their own: a
// slider's is the German label of the setting it sets, from the key table; each edit is named
// by the label beside it (its buddy).
struct AccessibleName {
    std::string_view control;
    std::string_view setting; // the key table's row that names it; empty: name names it
    std::string_view name = {};
};
inline constexpr auto kAccessibleNames = std::to_array<AccessibleName>({
    {"heightSlider", "height"},
    {"reflectivitySlider", "reflectivity"},
    {"tiltSlider", "tilt"},
    {"map", "", "Karte"},
});
// The labels that name the edits: label, edit.
inline constexpr auto kEditBuddies = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"powerLabel", "powerEdit"},
    {"gainLabel", "gainEdit"},
});

// A slider's range, the position it has as laid out, and the one start-up moves it to.
struct SliderRange {
    int minimum;
    int maximum;
    int position;
    int startPosition;
};

// Position 0 of the height slider is its top end, the highest antenna; start-up moves it
// there first and then to 1.0 m, so that both moves report a change.
inline constexpr SliderRange kHeightRange{0, 25, 9, 20};
inline constexpr SliderRange kTiltRange{-10, 10, 3, 3};
// Position 0 of the reflectivity slider is its top end, 100 %.
inline constexpr SliderRange kReflectivityRange{0, 50, 0, 0};

// Where a window of outer size window stands on a screen whose available area (the desktop
// less its panels) is available: centred on it, the halving truncated toward zero, and wholly on
// it. In a direction in which the area is smaller than the window, the window takes the area's
// edge and its extent, and scrolls. The rectangle is the outer one, frame included.
constexpr QRect placementOnScreen(const QRect& available, QSize window) {
    auto place = [](int start, int extent, int size) {
        return size <= extent ? std::pair{start + (extent - size) / 2, size}
                              : std::pair{start, extent};
    };
    const auto [left, width] = place(available.left(), available.width(), window.width());
    const auto [top, height] = place(available.top(), available.height(), window.height());
    return {left, top, width, height};
}

// Client size that makes the outer size outer with the given frame; when it is smaller than
// kControlsExtent, the window scrolls.
constexpr QSize clientSizeForFrame(const QMargins& frame, QSize outer = kWindowOuterSize) {
    const QSize client(outer.width() - frame.left() - frame.right(),
                       outer.height() - frame.top() - frame.bottom());
    return client.expandedTo(QSize(1, 1));
}

} // namespace tamvela::layout
