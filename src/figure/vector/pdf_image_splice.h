#pragma once

#include "encode/byte_sink.h"
#include "encode/strip_image_writer.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamvela {

// Qt's PDF writer converts an image to raw samples, with a soft mask beside them, both as large
// as the picture, and compresses them on one thread at zlib's slow default. A PDF figure
// therefore draws a one-pixel stand-in for each map; as the writer's bytes pass on to the sink,
// the splice writes in place of each stand-in's image object the map itself, its rows filtered
// as in a PNG file and compressed strip by strip on every core (FlateDecode with PNG's
// predictors), and corrects the byte offsets of the cross-reference table at the end.
class PdfImageSplice {
public:
    // The maps are encoded as work says.
    explicit PdfImageSplice(ByteSink sink, StripWork work = {});

    // The stand-in for map (Format_RGB32), to be drawn over the map's rectangle. map must
    // outlive the splice.
    QImage standIn(const QImage& map);

    // Takes the next bytes of the writer's file.
    bool write(std::string_view bytes);
    // Passes on what is still held once the writer has ended its file. False where the sink
    // failed, a stand-in never came or the file's end was not as the writer writes it.
    bool finish();
    // Whether the sink failed.
    bool failed() const { return failed_; }

private:
    struct Replacement {
        QRgb colour = 0;
        const QImage* map = nullptr;
        bool done = false;
    };
    // Where a part of the writer's file went: bytes from original on now start at moved.
    struct Shift {
        std::uint64_t original = 0;
        std::uint64_t moved = 0;
    };

    // Replaces the stand-in object that starts at held_[at], once all of it is held; false
    // with nothing done where more bytes are needed (incomplete) or it is none of ours.
    bool replaceAt(std::size_t at, bool& incomplete);
    bool pass(std::string_view bytes);
    std::uint64_t movedOffset(std::uint64_t original) const;
    bool correctCrossReferences();

    ByteSink sink_;
    StripWork work_;
    std::vector<Replacement> replacements_;
    std::string held_;
    std::uint64_t heldFrom_ = 0; // the writer's offset of held_[0]
    std::uint64_t written_ = 0;  // bytes passed on to the sink
    std::vector<Shift> shifts_;  // in the file's order
    bool failed_ = false;
};

} // namespace tamvela
