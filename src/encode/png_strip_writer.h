#pragma once

#include "byte_sink.h"
#include "support/scratch_block.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QImage;

namespace tamvela {

// A strip of a PNG picture's rows, filtered and compressed on its own, so that strips can be
// encoded on several threads at once. Every strip ends on a byte boundary of the compressed
// stream, which makes the strips of a picture, written one after the other, one valid stream.
struct PngStrip {
    std::string deflated;
    unsigned long checksum = 0; // Adler-32 of the filtered rows
    unsigned long length = 0;   // bytes of filtered rows
};

// Filters and compresses strips of a PNG picture, one at a time; its buffers and its
// compressor serve strip after strip. One encoder per thread.
class PngStripEncoder {
public:
    PngStripEncoder();
    ~PngStripEncoder();
    PngStripEncoder(const PngStripEncoder&) = delete;
    PngStripEncoder& operator=(const PngStripEncoder&) = delete;

    // The rows of strip (Format_RGB32); last for the strip that ends the picture.
    PngStrip encode(const QImage& strip, bool last);

    struct Deflater;

private:
    // Filters rows [first, end) of strip into filtered_.
    void filterRows(const QImage& strip, int first, int end);

    std::vector<std::uint8_t> rgb_[2];
    std::vector<std::uint8_t> sub_;
    std::vector<std::uint8_t> up_;
    // A few of the strip's rows filtered at a time, compressed before the next few, so that they
    // stay in the processor's cache.
    std::vector<std::uint8_t> filtered_;
    // Room for the strip compressed, in the worst case megabytes, of which a good compression
    // touches little.
    ScratchBlock deflated_;
    std::unique_ptr<Deflater> deflater_;
};

// Joins encoded strips into the one zlib stream they make: its header before the first strip,
// the checksum of them all after the last. A PNG file's image data is that stream, and so is a
// PDF image's data compressed with FlateDecode and PNG's predictors.
class StripStream {
public:
    // What goes before strip: the stream's header before the first, nothing later.
    std::string_view before(const PngStrip& strip);
    // What ends the stream after the last strip.
    std::string end() const;

private:
    bool started_ = false;
    unsigned long checksum_ = 1; // Adler-32 of nothing
};

// A PNG file (8-bit RGB) written to a sink as its image data comes, so that a large picture is
// never held whole. libpng frames the file; the image data, the zlib stream of StripStream, is
// compressed strip by strip by the caller, because libpng compresses a picture as one stream
// on one thread.
class PngStripWriter {
public:
    PngStripWriter(ByteSink sink, int width, int height, int dotsPerMetre);
    ~PngStripWriter();
    PngStripWriter(const PngStripWriter&) = delete;
    PngStripWriter& operator=(const PngStripWriter&) = delete;

    // Writes the next bytes of the image data.
    bool writeImageData(std::string_view data);
    // Ends the file after the last of its image data.
    bool finish();
    // Why the last call failed: libpng's reason; empty where the sink failed.
    const std::string& problem() const { return problem_; }

    struct State;

private:
    std::unique_ptr<State> state_;
    std::string problem_;
};

} // namespace tamvela
