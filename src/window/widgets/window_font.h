#pragma once

#include <QFont>
#include <QStringList>

namespace tamvela {

// The faces the window asks for, first found wins: the layout's own face, then the faces of the
// same widths that the package depends on (Nimbus Sans of fonts-urw-base35, Liberation Sans of
// fonts-liberation2), then other faces of those widths, and last DejaVu Sans, which Debian
// installs nearly everywhere.
QStringList windowFaces();

// The window's font: 11 pixels (8 points at 96 dots per inch), regular, in the first of faces
// that is installed, condensed where that face is wider than Arial's widths. Given in pixels,
// it keeps the layout's size in device-independent pixels and is drawn at the device's
// resolution.
QFont windowFont(const QStringList& faces = windowFaces());

} // namespace tamvela
