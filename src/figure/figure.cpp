#include "figure.h"

#include "figure/geometry/threshold_contour.h"
#include "figure_file.h"
#include "figure_painter.h"
#include "safe_text.h"

#include <QGuiApplication>

#include <algorithm>
#include <new>
#include <optional>

namespace tamvela {

namespace {

// The largest figure drawn, per side: a QImage and the PDF page both have limits near here.
constexpr int kMaxFigureSide = 32000;

// What keeps the input from being planned; nothing where it can be.
std::optional<FigureFailure> unplannable(const FigureInput& input) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return FigureFailure::NoApplication;
    }
    if (input.map.isNull() || (input.versus && input.versus->map.size() != input.map.size())) {
        return FigureFailure::NoMap;
    }
    if (input.metresPerPixel < 1) {
        return FigureFailure::ScaleBelowOneMetre;
    }
    if (input.map.width() < kMinFigureMapWidth || input.map.height() < kMinFigureMapHeight) {
        return FigureFailure::MapTooSmall;
    }
    // A map past the limit makes a figure past it; its layout need not be worked out.
    if (input.map.width() > kMaxFigureSide || input.map.height() > kMaxFigureSide) {
        return FigureFailure::TooLarge;
    }
    return std::nullopt;
}

// The maps as the figure shows them, with the threshold's contour where one is asked for,
// drawn on threads threads (0: every core).
ShownMaps shownMaps(const FigureInput& input, const FigurePlan& plan, unsigned threads) {
    const auto shown = [&](const QImage& original, const std::vector<std::uint8_t>& holds) {
        const QImage map = original.convertToFormat(QImage::Format_RGB32);
        if (map.isNull() && !original.isNull()) {
            throw std::bad_alloc();
        }
        return input.threshold ? mapWithContour(map, holds, plan.thresholdColour, threads) : map;
    };
    ShownMaps maps;
    maps.map =
        shown(input.map, input.threshold ? input.threshold->holds : std::vector<std::uint8_t>{});
    if (input.versus) {
        maps.versusMap = shown(input.versus->map, input.versus->thresholdHolds);
    }
    return maps;
}

// The input with its texts as every format can hold them: a control character has no glyph,
// and in an SVG file it would make the XML invalid. The input itself where every text is
// printable already, else its copy, made in copy: a copy takes the threshold's masks along,
// megabytes that one thread would copy while the others wait.
const FigureInput& withPrintableTexts(const FigureInput& input, std::optional<FigureInput>& copy) {
    const auto printable = [](const QString& text) {
        return withoutControlCharacters(text) == text;
    };
    if (printable(input.title) &&
        std::all_of(input.caption.begin(), input.caption.end(), printable) &&
        (!input.versus ||
         (printable(input.versus->firstName) && printable(input.versus->secondName)))) {
        return input;
    }
    FigureInput& changed = copy.emplace(input);
    changed.title = withoutControlCharacters(input.title);
    for (QString& line : changed.caption) {
        line = withoutControlCharacters(line);
    }
    if (changed.versus) {
        changed.versus->firstName = withoutControlCharacters(input.versus->firstName);
        changed.versus->secondName = withoutControlCharacters(input.versus->secondName);
    }
    return changed;
}

bool tooLarge(const FigurePlan& plan) {
    return plan.layout.size.width() > kMaxFigureSide || plan.layout.size.height() > kMaxFigureSide;
}

} // namespace

std::optional<FigureFormat> figureFormatForPath(const QString& path) {
    const auto endsWith = [&](const char* suffix) {
        return path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
    };
    if (endsWith(".png")) {
        return FigureFormat::Png;
    }
    if (endsWith(".svg")) {
        return FigureFormat::Svg;
    }
    if (endsWith(".pdf")) {
        return FigureFormat::Pdf;
    }
    return std::nullopt;
}

const char* figureFailureText(FigureFailure failure) {
    switch (failure) {
    case FigureFailure::NoApplication:
        return "its texts need the fonts of a GUI application, and there is none";
    case FigureFailure::NoMap:
        return "there is no map to show";
    case FigureFailure::ScaleBelowOneMetre:
        return "its scale is below 1 m per pixel";
    case FigureFailure::TooLarge:
        return "it would be too large";
    case FigureFailure::MapTooSmall:
        return "its map is smaller than 100 x 60 pixels, too small for its axes";
    case FigureFailure::ImageNotAllocated:
        return "there is not enough memory for its picture";
    case FigureFailure::PngNotEncoded:
        return "its picture could not be encoded as PNG";
    case FigureFailure::PainterNotStarted:
        return "the vector file's generator could not start drawing";
    case FigureFailure::FileNotFinished:
        return "the vector file's generator could not complete the file";
    case FigureFailure::NotWritten:
        return "its file could not be written";
    }
    return "it cannot be drawn";
}

std::optional<FigureFailure> writeFigure(const FigureInput& original, FigureFormat format,
                                         const ByteSink& sink, WorkProgress* progress,
                                         unsigned threads) {
    std::optional<FigureInput> copy;
    const FigureInput& input = withPrintableTexts(original, copy);
    if (const auto failure = unplannable(input)) {
        return failure;
    }
    const FigurePlan plan = figurePlan(input);
    if (tooLarge(plan)) {
        return FigureFailure::TooLarge;
    }
    return writeFigureFile(plan, input, shownMaps(input, plan, threads), format, sink, progress,
                           threads);
}

FigureFile renderFigure(const FigureInput& input, FigureFormat format) {
    QByteArray bytes;
    if (const auto failure = writeFigure(input, format, appendingTo(bytes))) {
        return {QByteArray(), failure};
    }
    return {bytes, std::nullopt};
}

QImage renderFigureImage(const FigureInput& original) {
    std::optional<FigureInput> copy;
    const FigureInput& input = withPrintableTexts(original, copy);
    if (unplannable(input)) {
        return {};
    }
    const FigurePlan plan = figurePlan(input);
    if (tooLarge(plan)) {
        return {};
    }
    return figureImage(plan, input, shownMaps(input, plan, 1));
}

} // namespace tamvela
