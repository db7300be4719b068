#include "figure_output.h"

#include "display/figure.h"
#include "display/output_file.h"

#include <QByteArray>
#include <QString>

#include <ostream>
#include <string_view>

namespace tamvela {

FigureSettings figureSettings(const MapOptions& options) {
    FigureSettings settings;
    settings.scenario = options.scenario;
    settings.bandText = options.bandText;
    settings.scaleIndex = options.scaleIndex;
    settings.width = options.width;
    settings.height = options.height;
    settings.title = options.title;
    settings.profileHeights = options.profileHeights;
    return settings;
}

bool writeFigure(const MapOptions& options, const QImage& map, std::ostream& err) {
    ProfileProblem profileProblem;
    const std::optional<FigureInput> input =
        figureInputFor(figureSettings(options), map, profileProblem);
    if (!input) {
        err << "tamvela-map: the profile at " << profileProblem.heightM
            << " m cannot be computed: " << profileProblem.message << '\n';
        return false;
    }
    const auto format = figureFormatForPath(QString::fromStdString(options.figurePath));
    if (!format) {
        err << "tamvela-map: cannot draw the figure " << options.figurePath
            << ": a figure is written as .png, .svg or .pdf\n";
        return false;
    }
    const FigureFile figure = renderFigure(*input, *format);
    if (figure.failure) {
        err << "tamvela-map: cannot draw the figure " << options.figurePath << ": "
            << figureFailureText(*figure.failure);
        if (*figure.failure == FigureFailure::TooLarge) {
            err << "; try a smaller --size";
        }
        err << '\n';
        return false;
    }
    const QByteArray& bytes = figure.bytes;
    std::string problem;
    if (!writeWholeFile(options.figurePath,
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        problem)) {
        err << "tamvela-map: cannot write " << options.figurePath << ": " << problem << '\n';
        return false;
    }
    return true;
}

} // namespace tamvela
