#pragma once

#include "encode/byte_sink.h"
#include "encode/strip_image_writer.h"

#include <QByteArray>
#include <QImage>

#include <string>
#include <string_view>
#include <vector>

namespace tamvela {

// Qt's SVG generator encodes an image on one thread, at zlib's slow default, and holds the
// whole text of the file, the image's data included, until the file ends. An SVG figure
// therefore draws a one-pixel stand-in, stretched over the map's rectangle, for each map; as the
// generator's text passes on to the sink, the splice writes in place of each stand-in's data
// the map encoded strip by strip on every core.
class SvgImageSplice {
public:
    // The maps are encoded as work says.
    explicit SvgImageSplice(ByteSink sink, StripWork work = {});

    // The stand-in for map (Format_RGB32), to be drawn over the map's rectangle. map must
    // outlive the splice.
    QImage standIn(const QImage& map);

    // Takes the next bytes of the generator's text.
    bool write(std::string_view bytes);
    // Passes on what is still held once the generator has ended its file. False where the
    // sink failed or a stand-in never came.
    bool finish();
    // Whether the sink failed, or a map could not be encoded.
    bool failed() const { return failed_; }

private:
    struct Replacement {
        QByteArray standInData; // as the generator writes it: the PNG file in base64
        const QImage* map = nullptr;
        bool done = false;
    };

    bool pass(std::string_view bytes);
    bool writeMap(const QImage& map);

    ByteSink sink_;
    StripWork work_;
    std::vector<Replacement> replacements_;
    std::string held_;
    bool failed_ = false;
};

} // namespace tamvela
