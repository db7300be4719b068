/*
 * Paints the window icon in code: tamvelaIconImage draws it shape by shape, later shapes covering
 * earlier ones, and tamvelaIcon wraps the finished image in a QIcon.
 */
#include "window/widgets/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace tamvela {

namespace {

// Colours of the 16-colour palette that the picture uses.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kDarkGreen = 0xFF008000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kSilver = 0xFFC0C0C0;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kYellow = 0xFFFFFF00;

} // namespace

QImage tamvelaIconImage() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Ground.
    painter.fillRect(0, 27, 32, 5, QColor::fromRgba(kDarkGreen));
    painter.fillRect(0, 27, 32, 1, QColor::fromRgba(kGreen));

    // Transmitter box at the foot of the mast.
    painter.fillRect(11, 22, 10, 5, QColor::fromRgba(kSilver));
    painter.setPen(QColor::fromRgba(kBlack));
    // A one-pixel pen outlines one pixel more than the given size each way, so 9 x 4 here frames
    // the 10 x 5 fill exactly.
    painter.drawRect(11, 22, 9, 4);
    painter.fillRect(13, 24, 2, 1, QColor::fromRgba(kRed));

    // Mast and its tip.
    painter.fillRect(15, 6, 2, 16, QColor::fromRgba(kGrey));
    painter.fillRect(14, 4, 4, 3, QColor::fromRgba(kYellow));
    painter.setPen(QColor::fromRgba(kBlack));
    painter.drawRect(14, 4, 3, 2);

    // Waves to both sides.
    painter.setPen(QColor::fromRgba(kBlue));
    painter.setBrush(Qt::NoBrush);
    for (int ring = 0; ring < 3; ++ring) {
        // Radii 5, 9 and 13 around (16, 5); the outermost arcs run past the top edge and are
        // clipped there.
        const int radius = 5 + 4 * ring;
        const QRect box(16 - radius, 5 - radius, 2 * radius, 2 * radius);
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: -40 to 40
        // degrees here, 140 to 220 for the left side.
        painter.drawArc(box, -40 * 16, 80 * 16); // right
        painter.drawArc(box, 140 * 16, 80 * 16); // left
    }
    painter.end();
    return image;
}

QIcon tamvelaIcon() {
    return QIcon(QPixmap::fromImage(tamvelaIconImage()));
}

} // namespace tamvela
