#include "figure_file.h"

#include "encode/strip_image_writer.h"
#include "figure/vector/pdf_image_splice.h"
#include "figure/vector/svg_image_splice.h"
#include "figure_layout.h"
#include "figure_painter.h"
#include "safe_text.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string_view>

namespace tamvela {

namespace {

// Figure units are PNG pixels; the vector formats use the same units at this many per inch,
// so that a viewer at its usual 96 dpi shows the map at one screen pixel per map pixel.
constexpr int kUnitsPerInch = 96;

// A PNG figure's resolution: the same units per inch (3779.5 dots per metre, as Qt rounds it).
constexpr int kFigureDotsPerMetre = 3780;

// The longest side of a PDF page that common readers accept, in points.
constexpr double kMaxPagePoints = 14400;

// The rows of a PNG figure painted at a time: strips of about four megabytes. A strip repeats
// the drawing of everything but the map, so they are larger than a map's; smaller ones
// (48 rows of a 5364-pixel-wide figure) made the figure slower, larger ones (512 rows) too,
// and took more memory.
int figureStripRows(int width) {
    constexpr std::int64_t kStripBytes = 4 << 20;
    return static_cast<int>(
        std::clamp<std::int64_t>(kStripBytes / (std::max<std::int64_t>(width, 1) * 4), 64, 512));
}

std::optional<FigureFailure> writePng(const FigurePlan& plan, const FigureInput& input,
                                      const ShownMaps& maps, const ByteSink& sink,
                                      const StripWork& work) {
    const auto paintStrip = [&](QImage& strip, int firstRow) {
        // White first: the figure's own white ground, clipped at a strip's lower edge, can
        // leave its last row a shade short of covered.
        strip.fill(Qt::white);
        QPainter p(&strip);
        p.translate(0, -firstRow);
        paintFigure(p, plan, input, maps);
        if (work.rowsDone) {
            work.rowsDone(strip.height());
        }
    };
    std::string problem;
    try {
        if (!writeImageInStrips(sink, "png", plan.layout.size, kFigureDotsPerMetre, work.threads,
                                paintStrip, problem, figureStripRows(plan.layout.size.width()))) {
            return problem.empty() ? FigureFailure::NotWritten : FigureFailure::PngNotEncoded;
        }
    } catch (const std::bad_alloc&) {
        return FigureFailure::ImageNotAllocated;
    }
    return std::nullopt;
}

// A write-only device that passes what a generator writes on to a sink as it comes.
class SinkDevice : public QIODevice {
public:
    explicit SinkDevice(ByteSink sink) : sink_(std::move(sink)) { open(QIODevice::WriteOnly); }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (failed_ || !sink_(std::string_view(data, static_cast<std::size_t>(length)))) {
            failed_ = true;
            return -1;
        }
        return length;
    }

private:
    ByteSink sink_;
    bool failed_ = false;
};

// Draws the figure on a vector device from begin to end with a stand-in for each map; the
// device writes to out, which passes its bytes through splice, which puts the maps in.
template <class Splice>
std::optional<FigureFailure> splicedFile(QPaintDevice& device, const SinkDevice& out,
                                         Splice& splice, const FigurePlan& plan,
                                         const FigureInput& input, const ShownMaps& maps) {
    QPainter p;
    if (!p.begin(&device)) {
        return out.failed() ? FigureFailure::NotWritten : FigureFailure::PainterNotStarted;
    }
    paintFigure(p, plan, input, maps,
                [&splice](QPainter& painter, QPoint topLeft, const QImage& map) {
                    painter.drawImage(QRect(topLeft, map.size()), splice.standIn(map));
                });
    if (!p.end() || !splice.finish()) {
        return out.failed() || splice.failed() ? FigureFailure::NotWritten
                                               : FigureFailure::FileNotFinished;
    }
    return std::nullopt;
}

// The title a viewer shows for the file.
QString documentTitle(const FigureInput& input) {
    return input.title.isEmpty() ? QStringLiteral("Tamvela coverage map") : input.title;
}

std::optional<FigureFailure> writeSvg(const FigurePlan& plan, const FigureInput& input,
                                      const ShownMaps& maps, const ByteSink& sink,
                                      const StripWork& work) {
    SvgImageSplice splice(sink, work);
    SinkDevice out([&splice](std::string_view bytes) { return splice.write(bytes); });
    QSvgGenerator generator;
    generator.setOutputDevice(&out);
    generator.setSize(plan.layout.size);
    generator.setViewBox(QRect(QPoint(0, 0), plan.layout.size));
    generator.setResolution(kUnitsPerInch);
    // The generator writes both as they stand, inside XML elements.
    generator.setTitle(escapedXml(documentTitle(input)));
    generator.setDescription(escapedXml(input.caption.join(QStringLiteral(", "))));
    return splicedFile(generator, out, splice, plan, input, maps);
}

std::optional<FigureFailure> writePdf(const FigurePlan& plan, const FigureInput& input,
                                      const ShownMaps& maps, const ByteSink& sink,
                                      const StripWork& work) {
    PdfImageSplice splice(sink, work);
    SinkDevice out([&splice](std::string_view bytes) { return splice.write(bytes); });
    QPdfWriter writer(&out);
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
    return splicedFile(writer, out, splice, plan, input, maps);
}

} // namespace

QImage figureImage(const FigurePlan& plan, const FigureInput& input, const ShownMaps& maps) {
    QImage image(plan.layout.size, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    image.setDotsPerMeterX(kFigureDotsPerMetre);
    image.setDotsPerMeterY(kFigureDotsPerMetre);
    QPainter p(&image);
    paintFigure(p, plan, input, maps);
    return image;
}

std::optional<FigureFailure> writeFigureFile(const FigurePlan& plan, const FigureInput& input,
                                             const ShownMaps& maps, FigureFormat format,
                                             const ByteSink& sink, WorkProgress* progress,
                                             unsigned threads) {
    // A PNG figure is encoded row by row; a vector file's time goes into its maps' rows.
    const int rows =
        format == FigureFormat::Png
            ? plan.layout.size.height()
            : maps.map.height() + (maps.versusMap.isNull() ? 0 : maps.versusMap.height());
    const StripWork work{threads, [progress](int done) {
                             if (progress != nullptr) {
                                 progress->advance(done);
                             }
                         }};
    if (progress != nullptr) {
        progress->start("figure", rows);
    }
    std::optional<FigureFailure> failure = FigureFailure::FileNotFinished;
    switch (format) {
    case FigureFormat::Png:
        failure = writePng(plan, input, maps, sink, work);
        break;
    case FigureFormat::Svg:
        failure = writeSvg(plan, input, maps, sink, work);
        break;
    case FigureFormat::Pdf:
        failure = writePdf(plan, input, maps, sink, work);
        break;
    }
    if (progress != nullptr) {
        progress->finish();
    }
    return failure;
}

} // namespace tamvela
