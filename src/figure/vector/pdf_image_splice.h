#pragma once

#include "encode/byte_sink.h"
#include "encode/strip_image_writer.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamvela {

// Qt's PDF writer converts an image to raw samples, with a soft mask beside them, both as large
// as the picture, and compresses them on one thread at zlib's slow default. A PDF figure
// therefore draws a one-pixel stand-in for each map. The splice holds the writer's file, which
// without the maps is small, and once it is complete writes it to the sink with each stand-in's
// image object replaced by the map itself, its rows filtered as in a PNG file and compressed
// strip by strip on every core (FlateDecode with PNG's predictors), and a cross-reference table
// of its own made from the offsets at which it wrote each object.
//
// The writer's file is read only as far as the file format defines it: its cross-reference
// table and trailer say where each object starts, a stand-in is an image of one pixel in a
// stand-in's colour, its /Length inline or in an object of its own. Where the file is not as
// that, nothing is written and finish() says so, so that the caller can draw the maps the
// plain way.
//
// Hand-written rather than through libqpdf: its writer holds each stream whole before writing
// it (one image stream of 256 MiB, supplied piece by piece, took 532 MB of memory).
class PdfImageSplice {
public:
    enum class Result {
        Written,       // the file with every map in it went to the sink
        NotUnderstood, // the writer's file was not as the splice reads it; nothing was written
        SinkFailed,    // the sink refused bytes
        TooLarge,      // an offset past what a cross-reference table holds (ten digits)
    };

    // The maps are encoded as work says.
    explicit PdfImageSplice(ByteSink sink, StripWork work = {});

    // The stand-in for map (Format_RGB32), to be drawn over the map's rectangle. map must
    // outlive the splice.
    QImage standIn(const QImage& map);

    // Takes the next bytes of the writer's file.
    void write(std::string_view bytes);
    // Writes the file, once the writer has ended it, with every map in place of its stand-in.
    Result finish();

private:
    struct Replacement {
        QRgb colour = 0;
        const QImage* map = nullptr;
    };

    // finish()'s stages: what it reads in the writer's file, then the file written.
    struct Layout;
    Result writeObjects(std::string_view file, Layout& layout);
    bool writeMapObject(Layout& layout, std::size_t place);
    Result writeTable(const Layout& layout);

    bool pass(std::string_view bytes);

    ByteSink sink_;
    StripWork work_;
    std::vector<Replacement> replacements_;
    std::string held_;
    std::uint64_t written_ = 0; // bytes passed on to the sink
    bool failed_ = false;
};

} // namespace tamvela
