/*
 * Encodes a picture with libpng as its rows arrive and passes the bytes to an OutputFile. The
 * constructor writes everything that precedes the pixels, write() adds rows from the top down, and
 * finish() closes the PNG stream, so the calls must come in that order. The first failure is kept
 * in the state: later calls write nothing more and return false.
 */
#include "png_strip_writer.h"

#include "output_file.h"

#include <QImage>

#include <png.h>

#include <csetjmp>
#include <string_view>
#include <vector>

namespace tamvela {

namespace {

// zlib's level 1, as Qt's PNG writer uses at the quality the tool asks of it.
constexpr int kCompressionLevel = 1;

} // namespace

// libpng holds this object's address as both its I/O and its error pointer, so it must not move
// while png exists. The file is borrowed and must live through the last write.
struct PngStripWriter::State {
    OutputFile* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0;
    bool failed = false;
    std::string reason;
    std::vector<png_byte> row;
};

namespace {

extern "C" void writeToFile(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngStripWriter::State*>(png_get_io_ptr(png));
    if (!state->file->write(std::string_view(reinterpret_cast<const char*>(data), length))) {
        // The file's own reason is stored before png_error, which does not return; recordError
        // then keeps it instead of the general "write failed".
        state->reason = state->file->problem();
        png_error(png, "write failed");
    }
}

// Given a null flush function, libpng would use its default, which treats the I/O pointer as a
// FILE.
extern "C" void flushNothing(png_structp) {}

extern "C" void recordError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngStripWriter::State*>(png_get_error_ptr(png));
    if (state->reason.empty()) {
        state->reason = message;
    }
    // An error handler must not return to libpng; this resumes at the setjmp of the wrapper in
    // progress.
    png_longjmp(png, 1);
}

extern "C" void ignoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back here; nothing with a destructor lives in these
// frames.
bool startFile(PngStripWriter::State& s, int height, int dotsPerMetre) {
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        return false;
    }
    // The write function must be set before png_write_info, which already sends bytes through it.
    png_set_write_fn(s.png, &s, writeToFile, flushNothing);
    png_set_compression_level(s.png, kCompressionLevel);
    png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(height),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(s.png, s.info, static_cast<png_uint_32>(dotsPerMetre),
                 static_cast<png_uint_32>(dotsPerMetre), PNG_RESOLUTION_METER);
    png_write_info(s.png, s.info);
    return true;
}

bool writeRow(PngStripWriter::State& s, png_bytep row) {
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        return false;
    }
    png_write_row(s.png, row);
    return true;
}

bool endFile(PngStripWriter::State& s) {
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        return false;
    }
    png_write_end(s.png, s.info);
    return true;
}

} // namespace

PngStripWriter::PngStripWriter(OutputFile& file, int width, int height, int dotsPerMetre)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.file = &file;
    s.width = width;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, recordError, ignoreWarning);
    s.info = s.png != nullptr ? png_create_info_struct(s.png) : nullptr;
    // Covers both failures, since info is also null when png could not be made.
    if (s.info == nullptr) {
        s.failed = true;
        problem_ = "not enough memory for the PNG encoder";
        return;
    }
    s.row.resize(static_cast<std::size_t>(width) * 3);
    if (!startFile(s, height, dotsPerMetre)) {
        s.failed = true;
        problem_ = s.reason;
    }
}

PngStripWriter::~PngStripWriter() {
    if (state_->png != nullptr) {
        png_destroy_write_struct(&state_->png, state_->info != nullptr ? &state_->info : nullptr);
    }
}

bool PngStripWriter::write(const QImage& strip, int rows) {
    State& s = *state_;
    // With rows 0 nothing is written and the result tells whether the writer is still usable.
    for (int y = 0; y < rows && !s.failed; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
        for (int x = 0; x < s.width; ++x) {
            // Pixel x fills three bytes from 3x: pixel 2 goes to bytes 6, 7 and 8. Alpha is
            // dropped.
            const auto at = static_cast<std::size_t>(x) * 3;
            s.row[at] = static_cast<png_byte>(qRed(pixels[x]));
            s.row[at + 1] = static_cast<png_byte>(qGreen(pixels[x]));
            s.row[at + 2] = static_cast<png_byte>(qBlue(pixels[x]));
        }
        if (!writeRow(s, s.row.data())) {
            s.failed = true;
            problem_ = s.reason;
        }
    }
    return !s.failed;
}

bool PngStripWriter::finish() {
    State& s = *state_;
    if (!s.failed && !endFile(s)) {
        s.failed = true;
        problem_ = s.reason;
    }
    return !s.failed;
}

} // namespace tamvela
