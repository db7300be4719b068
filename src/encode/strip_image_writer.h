#pragma once

#include "byte_sink.h"

#include <QSize>

#include <functional>
#include <string>

class QImage;

namespace tamvela {

class OutputFile;

// Paints the picture's rows from firstRow on into strip (Format_RGB32, the picture's width,
// strip.height() rows). Called on several threads at once, each time for another strip.
using StripPainter = std::function<void(QImage& strip, int firstRow)>;

// Told of rows done, from any thread; empty where nobody asks.
using RowsDone = std::function<void(int rows)>;

// How the strips of a file that holds pictures are made: on how many threads (0: every core),
// and who is told of the rows done.
struct StripWork {
    unsigned threads = 0;
    RowsDone rowsDone;
};

// A painter that copies the strips' rows from picture (Format_RGB32, the picture's size), and
// tells rowsDone of them, where given.
StripPainter copiedRows(const QImage& picture, RowsDone rowsDone = {});

// Whether writeImageInStrips writes this format ("png", "ppm", "bmp").
bool writableInStrips(const std::string& format);

// Writes a picture of size in format to sink strip by strip: strips are painted and encoded on
// up to threads threads (0: every core) and written in the file's order, so that only a few
// strips are held at a time whatever the size. A PPM or BMP file's bytes are those Qt writes
// for the whole picture; a PNG file holds the same pixels, and its bytes depend on the pixels
// alone. Every file stores dotsPerMetre. False when the sink fails (problem left empty) or the
// format cannot hold the picture (problem says why); an exception from paintStrip (the one of the
// failing strip that comes first in the file) leaves once every thread has stopped.
// stripRows sets the rows painted at a time (0: strips of about a megabyte, enough to keep
// every thread busy); a PNG file's bytes depend on it.
bool writeImageInStrips(const ByteSink& sink, const std::string& format, QSize size,
                        int dotsPerMetre, unsigned threads, const StripPainter& paintStrip,
                        std::string& problem, int stripRows = 0);

// The same into an output file, not committed; problem is the file's reason where it failed.
bool writeImageInStrips(OutputFile& file, const std::string& format, QSize size, int dotsPerMetre,
                        unsigned threads, const StripPainter& paintStrip, std::string& problem);

// Writes the picture's rows, filtered as in a PNG file, to sink as one zlib stream, strip by
// strip on up to threads threads (0: every core): the image data of a PNG file, and what a PDF
// image holds under FlateDecode with PNG's predictors. False when the sink fails; paintStrip's
// exceptions leave as from writeImageInStrips.
bool writeFilteredRows(const ByteSink& sink, QSize size, unsigned threads,
                       const StripPainter& paintStrip);

} // namespace tamvela
