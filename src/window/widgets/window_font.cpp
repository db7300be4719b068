#include "window/widgets/window_font.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <cmath>

namespace tamvela {

namespace {

constexpr int kFontPixelSize = 11;
// The layout's widest caption for its control, and its width in pixels in a face of Arial's
// widths at 11 pixels: a face that is wider is condensed to it, so that no text is cut.
constexpr const char* kWidthReference = "Kugelstrahler";
constexpr qreal kReferenceWidth = 64.81;
constexpr int kLeastStretch = 50;

} // namespace

QStringList windowFaces() {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
            QStringLiteral("Nimbus Sans"),   QStringLiteral("Liberation Sans"),
            QStringLiteral("Arial"),         QStringLiteral("Arimo"),
            QStringLiteral("Helvetica"),     QStringLiteral("DejaVu Sans")};
}

QFont windowFont(const QStringList& faces) {
    QFont font;
    font.setFamilies(faces);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kFontPixelSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    // A face not of Arial's widths (DejaVu Sans where none of those is installed) would cut
    // "433 MHz" and "Kugelstrahler"; it is condensed until it is no wider. Hinting makes the
    // width step unevenly with the stretch, so it is measured at every step.
    const auto width = [&font] {
        return QFontMetricsF(font).horizontalAdvance(QLatin1String(kWidthReference));
    };
    if (const qreal wide = width(); wide > kReferenceWidth) {
        int stretch = static_cast<int>(std::floor(100 * kReferenceWidth / wide));
        font.setStretch(stretch);
        while (width() > kReferenceWidth && stretch > kLeastStretch) {
            font.setStretch(--stretch);
        }
    }
    return font;
}

} // namespace tamvela
