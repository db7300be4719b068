#include "window/window_font.h"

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
    // "433 MHz" and "Kugelstrahler"; it is condensed as much as it is wider.
    const qreal width = QFontMetricsF(font).horizontalAdvance(QLatin1String(kWidthReference));
    if (width > kReferenceWidth + 1) {
        font.setStretch(static_cast<int>(std::floor(100 * kReferenceWidth / width)));
    }
    return font;
}

} // namespace tamvela
