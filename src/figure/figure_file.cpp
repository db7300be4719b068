#include "figure_file.h"

#include "encode/strip_image_writer.h"
#include "figure/vector/pdf_creation_date.h"
#include "figure/vector/pdf_image_splice.h"
#include "figure/vector/svg_image_splice.h"
#include "figure_layout.h"
#include "figure_painter.h"
#include "figure_words.h"
#include "safe_text.h"
#include "support/row_blocks.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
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

// Ends a painter whose drawing ran out of memory here, where the failure is reported, and not
// in its destructor: ending a PDF painter writes the file's tail, which needs memory too, and an
// exception out of a destructor ends the program. A painter that cannot end even now is never
// destroyed; its unfinished file is discarded anyway.
void abandonPainter(std::unique_ptr<QPainter> painter) {
    try {
        if (painter->isActive()) {
            painter->end();
        }
    } catch (const std::bad_alloc&) {
    }
    if (painter->isActive()) {
        static_cast<void>(painter.release());
    }
}

// Paints on a picture with draw, and ends the painter here, also when draw fails, rather than
// in the painter's destructor, out of which an exception would end the program.
template <class Draw> void paintEnded(QImage& picture, Draw&& draw) {
    auto p = std::make_unique<QPainter>(&picture);
    try {
        draw(*p);
        p->end();
    } catch (const std::bad_alloc&) {
        abandonPainter(std::move(p));
        throw;
    }
}

// Throws std::bad_alloc unless bytes of memory can still be had. Some of what drawing calls
// does not report a failed allocation but crashes on it: fontconfig, through which each thread
// loads its fonts for its first text, and Qt's own painter paths and PDF font embedding. So a
// figure is drawn only where a reserve of what that drawing takes is still free.
void requireHeadroom(std::size_t bytes) {
    // Volatile, so that the compiler cannot leave out the allocation that is the test.
    void* volatile reserve = std::malloc(bytes);
    if (reserve == nullptr) {
        throw std::bad_alloc();
    }
    std::free(reserve);
}

// What painting strips takes on each thread (its stack, the strips it paints and encodes, the
// rasteriser's outlines and its fonts), and beside them all.
constexpr std::size_t kStripHeadroomPerThread = 24u << 20;
constexpr std::size_t kStripHeadroomShared = 16u << 20;
// What a vector file's painter takes beside the maps: its paths, texts and embedded fonts.
constexpr std::size_t kVectorHeadroom = 32u << 20;

std::optional<FigureFailure> writePng(const FigurePlan& plan, const FigureInput& input,
                                      const ShownMaps& maps, const ByteSink& sink,
                                      const StripWork& work) {
    const auto paintStrip = [&](QImage& strip, int firstRow) {
        // White first: the figure's own white ground, clipped at a strip's lower edge, can
        // leave its last row a shade short of covered.
        strip.fill(Qt::white);
        paintEnded(strip, [&](QPainter& p) {
            p.translate(0, -firstRow);
            paintFigure(p, plan, input, maps);
        });
        if (work.rowsDone) {
            work.rowsDone(strip.height());
        }
    };
    std::string problem;
    try {
        requireHeadroom(kStripHeadroomShared +
                        kStripHeadroomPerThread *
                            rowThreadCount(work.threads, plan.layout.size.height()));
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

// What Qt says only as a warning while a vector file is written: its PDF engine reports a
// stream it could not compress (zlib out of memory) and writes on without the stream's content,
// and a device whose painter was abandoned (see abandonPainter) complains when it goes. The
// first marks the file failed, and neither reaches standard error, where the failure is
// reported once. Made before the device, so that it outlives it; one file is written at a time.
class VectorFileWarnings {
public:
    VectorFileWarnings() {
        compressionFailed_ = false;
        previous_ = qInstallMessageHandler(&note);
    }
    ~VectorFileWarnings() { qInstallMessageHandler(previous_); }
    VectorFileWarnings(const VectorFileWarnings&) = delete;
    VectorFileWarnings& operator=(const VectorFileWarnings&) = delete;

    bool compressionFailed() const { return compressionFailed_; }

private:
    static void note(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.contains(QLatin1String("writeCompressed")) ||
            message.startsWith(QLatin1String("qCompress"))) {
            compressionFailed_ = true;
            return;
        }
        if (message.startsWith(QLatin1String("QPaintDevice: Cannot destroy paint device"))) {
            return;
        }
        if (previous_ != nullptr) {
            previous_(type, context, message);
        } else {
            qt_message_output(type, context, message);
        }
    }

    static inline std::atomic<bool> compressionFailed_{false};
    static inline QtMessageHandler previous_ = nullptr;
};

// Draws each map as its stand-in, whose object the splice replaces with the map itself.
template <class Splice> MapDrawing standInsOf(Splice& splice) {
    return [&splice](QPainter& painter, QPoint topLeft, const QImage& map) {
        painter.drawImage(QRect(topLeft, map.size()), splice.standIn(map));
    };
}

// Draws the figure on a vector device, which writes to out, from begin to end, its maps as
// drawMap draws them; ends the painter here also when memory runs out.
std::optional<FigureFailure> paintedOnVectorDevice(QPaintDevice& device, const SinkDevice& out,
                                                   const VectorFileWarnings& warnings,
                                                   const FigurePlan& plan, const FigureInput& input,
                                                   const ShownMaps& maps,
                                                   const MapDrawing& drawMap) {
    try {
        requireHeadroom(kVectorHeadroom);
    } catch (const std::bad_alloc&) {
        return FigureFailure::ImageNotAllocated;
    }
    auto p = std::make_unique<QPainter>();
    if (!p->begin(&device)) {
        return out.failed() ? FigureFailure::NotWritten : FigureFailure::PainterNotStarted;
    }
    bool ended = false;
    try {
        paintFigure(*p, plan, input, maps, drawMap);
        ended = p->end();
    } catch (const std::bad_alloc&) {
        abandonPainter(std::move(p));
        return FigureFailure::ImageNotAllocated;
    }
    if (warnings.compressionFailed()) {
        return FigureFailure::ImageNotAllocated;
    }
    if (!ended) {
        return out.failed() ? FigureFailure::NotWritten : FigureFailure::FileNotFinished;
    }
    return std::nullopt;
}

// The title a viewer shows for the file.
QString documentTitle(const FigureInput& input) {
    return input.title.isEmpty() ? figureWord(FigureWord::defaultTitle, input.language)
                                 : input.title;
}

std::optional<FigureFailure> writeSvg(const FigurePlan& plan, const FigureInput& input,
                                      const ShownMaps& maps, const ByteSink& sink,
                                      const StripWork& work) {
    const VectorFileWarnings warnings;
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
    if (const auto failure = paintedOnVectorDevice(generator, out, warnings, plan, input, maps,
                                                   standInsOf(splice))) {
        return failure;
    }
    if (!splice.finish()) {
        return out.failed() || splice.failed() ? FigureFailure::NotWritten
                                               : FigureFailure::FileNotFinished;
    }
    return std::nullopt;
}

// Sets the writer up for the figure's page.
void setUpPdfWriter(QPdfWriter& writer, const FigurePlan& plan, const FigureInput& input) {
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
}

// The figure as Qt's writer makes it, maps and all: one thread, the maps' samples held whole.
std::optional<FigureFailure> writeDrawnPdf(const FigurePlan& plan, const FigureInput& input,
                                           const ShownMaps& maps, const ByteSink& sink,
                                           const StripWork& work) {
    const VectorFileWarnings warnings;
    PdfCreationDate dated(sink, sourceDateEpoch());
    SinkDevice out([&dated](std::string_view bytes) { return dated.write(bytes); });
    QPdfWriter writer(&out);
    setUpPdfWriter(writer, plan, input);
    if (const auto failure =
            paintedOnVectorDevice(writer, out, warnings, plan, input, maps, MapDrawing{})) {
        return failure;
    }
    if (!dated.finish()) {
        return FigureFailure::NotWritten;
    }
    if (work.rowsDone) {
        work.rowsDone(maps.map.height() + maps.versusMap.height());
    }
    return std::nullopt;
}

// The figure with its maps spliced in; false, with nothing written, where the writer's file is
// not as the splice reads it. Its writer and warnings end here, before any plain drawing.
bool writeSplicedPdf(const FigurePlan& plan, const FigureInput& input, const ShownMaps& maps,
                     const ByteSink& sink, const StripWork& work,
                     std::optional<FigureFailure>& failure) {
    const VectorFileWarnings warnings;
    PdfImageSplice splice(sink, work);
    PdfCreationDate dated(
        [&splice](std::string_view bytes) {
            splice.write(bytes);
            return true;
        },
        sourceDateEpoch());
    SinkDevice out([&dated](std::string_view bytes) { return dated.write(bytes); });
    QPdfWriter writer(&out);
    setUpPdfWriter(writer, plan, input);
    failure = paintedOnVectorDevice(writer, out, warnings, plan, input, maps, standInsOf(splice));
    if (failure) {
        return true;
    }
    dated.finish();
    switch (splice.finish()) {
    case PdfImageSplice::Result::Written:
        return true;
    case PdfImageSplice::Result::NotUnderstood:
        return false;
    case PdfImageSplice::Result::SinkFailed:
        failure = FigureFailure::NotWritten;
        return true;
    case PdfImageSplice::Result::TooLarge:
        break;
    }
    failure = FigureFailure::FileNotFinished;
    return true;
}

std::optional<FigureFailure> writePdf(const FigurePlan& plan, const FigureInput& input,
                                      const ShownMaps& maps, const ByteSink& sink,
                                      const StripWork& work, PdfMaps pdfMaps) {
    std::optional<FigureFailure> failure;
    if (pdfMaps == PdfMaps::Spliced && writeSplicedPdf(plan, input, maps, sink, work, failure)) {
        return failure;
    }
    // Drawn on request, or because another Qt writes its file otherwise than the splice reads.
    return writeDrawnPdf(plan, input, maps, sink, work);
}

} // namespace

QImage figureImage(const FigurePlan& plan, const FigureInput& input, const ShownMaps& maps) {
    QImage image(plan.layout.size, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    image.setDotsPerMeterX(kFigureDotsPerMetre);
    image.setDotsPerMeterY(kFigureDotsPerMetre);
    paintEnded(image, [&](QPainter& p) { paintFigure(p, plan, input, maps); });
    return image;
}

std::optional<FigureFailure> writeFigureFile(const FigurePlan& plan, const FigureInput& input,
                                             const ShownMaps& maps, FigureFormat format,
                                             const ByteSink& sink, WorkProgress* progress,
                                             unsigned threads, PdfMaps pdfMaps) {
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
        failure = writePdf(plan, input, maps, sink, work, pdfMaps);
        break;
    }
    if (progress != nullptr) {
        progress->finish();
    }
    return failure;
}

} // namespace tamvela
