#include "figure_file.h"

#include "figure_layout.h"
#include "figure_painter.h"
#include "image_file.h"
#include "safe_text.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace tamvela {

namespace {

// Figure units are PNG pixels; the vector formats use the same units at this many per inch,
// so that a viewer at its usual 96 dpi shows the map at one screen pixel per map pixel.
constexpr int kUnitsPerInch = 96;

// The longest side of a PDF page that common readers accept, in points.
constexpr double kMaxPagePoints = 14400;

FigureFile failed(FigureFailure failure) {
    return {QByteArray(), failure};
}

FigureFile pngFile(const FigurePlan& plan, const FigureInput& input, const QImage& map) {
    const QImage image = figureImage(plan, input, map);
    if (image.isNull()) {
        return failed(FigureFailure::ImageNotAllocated);
    }
    QByteArray bytes = encodedImage(image, "png");
    if (bytes.isEmpty()) {
        return failed(FigureFailure::PngNotEncoded);
    }
    return {bytes, std::nullopt};
}

// Draws the figure on a vector device from begin to end; bytes is what the device wrote.
FigureFile paintedFile(QPaintDevice& device, const QByteArray& bytes, const FigurePlan& plan,
                       const FigureInput& input, const QImage& map) {
    QPainter p;
    if (!p.begin(&device)) {
        return failed(FigureFailure::PainterNotStarted);
    }
    paintFigure(p, plan, input, map);
    if (!p.end()) {
        return failed(FigureFailure::FileNotFinished);
    }
    return {bytes, std::nullopt};
}

// The title a viewer shows for the file.
QString documentTitle(const FigureInput& input) {
    return input.title.isEmpty() ? QStringLiteral("Tamvela coverage map") : input.title;
}

FigureFile svgFile(const FigurePlan& plan, const FigureInput& input, const QImage& map) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(plan.layout.size);
    generator.setViewBox(QRect(QPoint(0, 0), plan.layout.size));
    generator.setResolution(kUnitsPerInch);
    // The generator writes both as they stand, inside XML elements.
    generator.setTitle(escapedXml(documentTitle(input)));
    generator.setDescription(escapedXml(input.caption.join(QStringLiteral(", "))));
    return paintedFile(generator, bytes, plan, input, map);
}

FigureFile pdfFile(const FigurePlan& plan, const FigureInput& input, const QImage& map) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // A page past kMaxPagePoints is refused by common readers; a larger figure gets a higher
    // resolution, which makes the page smaller and keeps every pixel of the map. Figure sizes
    // are multiples of 12 units, so at 96 per inch the page is a whole number of points.
    const int longestSide = std::max(plan.layout.size.width(), plan.layout.size.height());
    const int resolution =
        std::max(kUnitsPerInch, static_cast<int>(std::ceil(longestSide * 72.0 / kMaxPagePoints)));
    writer.setResolution(resolution);
    writer.setCreator(QStringLiteral("Tamvela"));
    writer.setTitle(documentTitle(input));
    const QSizeF points(plan.layout.size.width() * 72.0 / resolution,
                        plan.layout.size.height() * 72.0 / resolution);
    writer.setPageLayout(
        QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return paintedFile(writer, bytes, plan, input, map);
}

} // namespace

QImage figureImage(const FigurePlan& plan, const FigureInput& input, const QImage& map) {
    QImage image(plan.layout.size, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    QPainter p(&image);
    paintFigure(p, plan, input, map);
    return image;
}

FigureFile figureFile(const FigurePlan& plan, const FigureInput& input, const QImage& map,
                      FigureFormat format) {
    switch (format) {
    case FigureFormat::Png:
        return pngFile(plan, input, map);
    case FigureFormat::Svg:
        return svgFile(plan, input, map);
    case FigureFormat::Pdf:
        return pdfFile(plan, input, map);
    }
    return {};
}

} // namespace tamvela
