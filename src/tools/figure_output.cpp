#include "figure_output.h"

#include "display/figure.h"
#include "display/output_file.h"
#include "figure_caption.h"
#include "model/error.h"
#include "model/profile.h"
#include "shown_text.h"

#include <QByteArray>
#include <QString>

#include <new>
#include <ostream>
#include <string_view>

namespace tamvela {

bool writeFigure(const MapOptions& options, const QImage& map, OutputFile& file,
                 std::ostream& err) {
    const std::int32_t metresPerPixel = *metresPerPixelForScale(options.scaleIndex, options.width);
    FigureInput input;
    input.map = map;
    input.metresPerPixel = metresPerPixel;
    input.txHeightM = options.scenario.txHeight;
    input.tiltDeg = options.scenario.tiltDeg;
    input.isotropic = options.scenario.isotropic;
    input.caption = figureCaption(options);
    input.title = QString::fromStdString(options.title);
    const std::int32_t widthM = options.width * metresPerPixel;
    for (const std::int32_t h : options.profileHeights) {
        try {
            input.profiles.push_back({h, profileMicrovolts(options.scenario, h, widthM)});
        } catch (const Error& e) {
            err << "tamvela-map: the profile at " << h << " m cannot be computed: " << e.what()
                << '\n';
            return false;
        }
    }
    const std::string shownPath = shownText(options.figurePath);
    const auto format =
        options.figureFormat.empty()
            ? figureFormatForPath(QString::fromStdString(options.figurePath))
            : figureFormatForPath(QString::fromStdString("." + options.figureFormat));
    if (!format) {
        err << "tamvela-map: cannot draw the figure " << shownPath
            << ": a figure is written as .png, .svg or .pdf\n";
        return false;
    }
    const FigureFile figure = renderFigure(input, *format);
    if (figure.failure) {
        if (*figure.failure == FigureFailure::ImageNotAllocated) {
            throw std::bad_alloc();
        }
        err << "tamvela-map: cannot draw the figure " << shownPath << ": "
            << figureFailureText(*figure.failure);
        if (*figure.failure == FigureFailure::TooLarge) {
            err << "; try a smaller --size";
        }
        err << '\n';
        return false;
    }
    const QByteArray& bytes = figure.bytes;
    if (!file.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) ||
        !file.commit()) {
        err << "tamvela-map: cannot write " << shownPath << ": " << file.problem() << '\n';
        return false;
    }
    return true;
}

} // namespace tamvela
