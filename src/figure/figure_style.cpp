#include "figure_style.h"

#include "model/units.h"

#include <QFontMetricsF>

#include <cmath>
#include <iterator>

namespace tamvela {

namespace {

QFont makeFont(int pixelSize, bool bold = false) {
    QFont font;
    // DejaVu Sans is on every machine the set-up prepares and has the micro sign; Nimbus Sans
    // is the other face it installs.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Curves of the profile panel: distinct from each other and from the level lines.
const QColor kCurveColours[] = {QColor(31, 119, 180),  QColor(214, 39, 40),  QColor(44, 160, 44),
                                QColor(148, 103, 189), QColor(255, 127, 14), QColor(140, 86, 75),
                                QColor(227, 119, 194), QColor(23, 190, 207)};

} // namespace

FigureFonts figureFonts() {
    return {makeFont(12), makeFont(12, true), makeFont(13), makeFont(17, true), makeFont(12)};
}

void loadFigureFonts() {
    const FigureFonts fonts = figureFonts();
    for (const QFont* font :
         {&fonts.label, &fonts.heading, &fonts.axisTitle, &fonts.title, &fonts.caption}) {
        static_cast<void>(QFontMetricsF(*font).horizontalAdvance(QStringLiteral("0 km \u00b5V")));
    }
}

int textWidth(const QFont& font, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

int lineHeight(const QFont& font) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).height()));
}

QString axisTitle(const QString& what, bool kilometres) {
    return what + (kilometres ? QStringLiteral(" (km)") : QStringLiteral(" (m)"));
}

double decibels(double microvoltsValue) {
    return dbuvOfMicrovolts(microvoltsValue);
}

Qt::PenStyle versusCurveStyle(Qt::PenStyle firstStyle) {
    return firstStyle == Qt::SolidLine ? Qt::DotLine : Qt::DashDotDotLine;
}

// Once the colours are used up they come again dashed, then dash-dotted.
std::pair<QColor, Qt::PenStyle> curveLook(std::size_t index) {
    constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DashDotLine,
                                        Qt::DashDotDotLine};
    const std::size_t colours = std::size(kCurveColours);
    return {kCurveColours[index % colours], kStyles[(index / colours) % std::size(kStyles)]};
}

} // namespace tamvela
