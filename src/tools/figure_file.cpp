/*
 * Draws a finished map as a figure with its caption, title and voltage profiles, and writes it to
 * options.figurePath. The profiles come first, then the figure is rendered into memory, and the
 * file is written last, so a failed profile or drawing returns before any output is written. Each
 * failure puts one line on err and returns false.
 */
#include "figure_file.h"

#include "display/figure.h"
#include "figure_caption.h"
#include "model/error.h"
#include "model/profile.h"
#include "output_file.h"

#include <QByteArray>
#include <QString>

#include <ostream>
#include <string_view>

namespace tamvela {

bool writeFigure(const MapOptions& options, const QImage& map, std::ostream& err) {
    const std::int32_t massstab = *scaleMassstab(options.scaleIndex, options.width);
    FigureInput input;
    input.map = map;
    input.massstab = massstab;
    input.txHeightM = options.scenario.txHeight;
    input.tiltDeg = options.scenario.tiltDeg;
    input.isotropic = options.scenario.isotropic;
    input.caption = figureCaption(options);
    input.title = QString::fromStdString(options.title);
    // The profiles span the map's full width: 1000 pixels at a massstab of 5 give 5000.
    const std::int32_t widthM = options.width * massstab;
    for (const std::int32_t h : options.profileHeights) {
        try {
            input.profiles.push_back({h, profileMicrovolts(options.scenario, h, widthM)});
        } catch (const Error& e) {
            err << "tamvela-map: the profile at " << h << " m cannot be computed: " << e.what()
                << '\n';
            return false;
        }
    }
    const auto format = figureFormatForPath(QString::fromStdString(options.figurePath));
    const QByteArray bytes = format ? renderFigure(input, *format) : QByteArray();
    if (bytes.isEmpty()) {
        err << "tamvela-map: cannot draw the figure " << options.figurePath
            << ": it would be too large; try a smaller --size\n";
        return false;
    }
    std::string problem;
    // The view only borrows the bytes, which live until the function returns. Its length is passed
    // along because image data can hold zero bytes.
    if (!writeWholeFile(options.figurePath,
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        problem)) {
        err << "tamvela-map: cannot write " << options.figurePath << ": " << problem << '\n';
        return false;
    }
    return true;
}

} // namespace tamvela
