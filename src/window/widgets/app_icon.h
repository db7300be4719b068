#pragma once

#include <QIcon>
#include <QImage>

namespace tamvela {

// The window's icon: a 32 x 32 picture of a transmitter mast on the ground sending waves,
// drawn in the 16 colours of the classic desktop palette on a transparent background.
QImage tamvelaIconImage();
QIcon tamvelaIcon();

} // namespace tamvela
