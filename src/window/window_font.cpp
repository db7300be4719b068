#include "window/window_font.h"

namespace tamvela {

namespace {

constexpr int kFontPixelSize = 11;

} // namespace

QStringList windowFaces() {
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
            QStringLiteral("Nimbus Sans"),   QStringLiteral("Liberation Sans"),
            QStringLiteral("Arial"),         QStringLiteral("Arimo"),
            QStringLiteral("Helvetica")};
}

QFont windowFont(const QStringList& faces) {
    QFont font;
    font.setFamilies(faces);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kFontPixelSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

} // namespace tamvela
