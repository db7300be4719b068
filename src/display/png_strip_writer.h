#pragma once

#include <memory>
#include <string>

class QImage;

namespace tamvela {

class OutputFile;

// A PNG file (8-bit RGB) written to an output file strip by strip as its rows come, so that a
// large picture is never held whole. Compressed at a fast level, as the tool's other PNG
// files; the pixels are those of the strips.
class PngStripWriter {
public:
    PngStripWriter(OutputFile& file, int width, int height, int dotsPerMetre);
    ~PngStripWriter();
    PngStripWriter(const PngStripWriter&) = delete;
    PngStripWriter& operator=(const PngStripWriter&) = delete;

    // Writes the first rows rows of strip (Format_RGB32, the picture's width) as the next rows.
    bool write(const QImage& strip, int rows);
    // Ends the file after its last row; the output file is then complete but not committed.
    bool finish();
    // Why the last call failed: the output file's reason, or libpng's.
    const std::string& problem() const { return problem_; }

    struct State;

private:
    std::unique_ptr<State> state_;
    std::string problem_;
};

} // namespace tamvela
