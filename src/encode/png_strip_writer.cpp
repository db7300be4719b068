#include "png_strip_writer.h"

#include <QImage>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdint>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

namespace tamvela {

namespace {

// zlib's fastest level: a large map's file is a little larger, but encoding it takes far less
// time than computing it.
constexpr int kCompressionLevel = 1;
// The zlib stream header for that level: deflate with a 32 KiB window, the fastest level.
constexpr std::array<unsigned char, 2> kStreamHeader = {0x78, 0x01};
// The largest chunk written; PNG allows up to 2^31 - 1 bytes.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;
constexpr int kBytesPerPixel = 3;
// The filtered rows handed to the compressor at a time: a few rows, which stay in the cache.
constexpr std::size_t kFilteredChunkBytes = std::size_t{128} << 10;

enum Filter : std::uint8_t { None, Sub, Up };

std::uint64_t magnitudes(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += bytes[i] < 128 ? bytes[i] : 256u - bytes[i];
    }
    return sum;
}

} // namespace

struct PngStripWriter::State {
    ByteSink sink;
    bool sinkFailed = false;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0;
    bool failed = false;
    std::string reason;
};

namespace {

extern "C" void writeToFile(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngStripWriter::State*>(png_get_io_ptr(png));
    if (!state->sink(std::string_view(reinterpret_cast<const char*>(data), length))) {
        state->sinkFailed = true;
        png_error(png, "write failed");
    }
}

extern "C" void flushNothing(png_structp) {}

extern "C" void recordError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngStripWriter::State*>(png_get_error_ptr(png));
    if (state->reason.empty() && !state->sinkFailed) {
        state->reason = message;
    }
    png_longjmp(png, 1);
}

extern "C" void ignoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back here; nothing with a destructor lives in these
// frames.
bool startFile(PngStripWriter::State& s, int height, int dotsPerMetre) {
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        return false;
    }
    png_set_write_fn(s.png, &s, writeToFile, flushNothing);
    png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(height),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(s.png, s.info, static_cast<png_uint_32>(dotsPerMetre),
                 static_cast<png_uint_32>(dotsPerMetre), PNG_RESOLUTION_METER);
    png_write_info(s.png, s.info);
    return true;
}

bool writeChunk(PngStripWriter::State& s, const char* name, const unsigned char* data,
                std::size_t length) {
    if (setjmp(png_jmpbuf(s.png)) != 0) {
        return false;
    }
    png_write_chunk(s.png, reinterpret_cast<png_const_bytep>(name), data, length);
    return true;
}

} // namespace

PngStripWriter::PngStripWriter(ByteSink sink, int width, int height, int dotsPerMetre)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.sink = std::move(sink);
    s.width = width;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, recordError, ignoreWarning);
    s.info = s.png != nullptr ? png_create_info_struct(s.png) : nullptr;
    if (s.info == nullptr) {
        s.failed = true;
        problem_ = "not enough memory for the PNG encoder";
        return;
    }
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

// A raw deflate stream that serves strip after strip: reset rather than made anew for each,
// which spares the allocation of its windows and tables.
struct PngStripEncoder::Deflater {
    z_stream stream{};

    Deflater() {
        // Raw deflate: the stream's header and checksum are written once, around all strips.
        if (deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, -MAX_WBITS, 8,
                         Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~Deflater() { deflateEnd(&stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
};

PngStripEncoder::PngStripEncoder() = default;
PngStripEncoder::~PngStripEncoder() = default;

// Each row is filtered as libpng chooses among the filters it tries: the filtered row whose
// bytes, read as signed, have the smallest sum of magnitudes compresses best as a rule. Only
// None, Sub and Up are tried: on maps, smooth across and down, Average and Paeth made files
// no smaller and cost as much again. A strip's first row is not filtered Up, so that strips
// do not depend on each other.
void PngStripEncoder::filterRows(const QImage& strip, int first, int end) {
    const auto width = static_cast<std::size_t>(strip.width());
    const std::size_t rowBytes = width * kBytesPerPixel;
    filtered_.resize((rowBytes + 1) * static_cast<std::size_t>(end - first));
    for (auto& row : rgb_) {
        row.resize(rowBytes);
    }
    sub_.resize(rowBytes);
    up_.resize(rowBytes);
    for (int y = first; y < end; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
        std::uint8_t* const row = rgb_[y % 2].data();
        const std::uint8_t* const above = rgb_[(y + 1) % 2].data();
        for (std::size_t x = 0; x < width; ++x) {
            row[x * 3] = static_cast<std::uint8_t>(qRed(pixels[x]));
            row[x * 3 + 1] = static_cast<std::uint8_t>(qGreen(pixels[x]));
            row[x * 3 + 2] = static_cast<std::uint8_t>(qBlue(pixels[x]));
        }
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const std::uint8_t left = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
            sub_[i] = static_cast<std::uint8_t>(row[i] - left);
            up_[i] = static_cast<std::uint8_t>(row[i] - above[i]);
        }
        const std::uint8_t* best = row;
        std::uint8_t filter = None;
        std::uint64_t bestSum = magnitudes(row, rowBytes);
        if (const std::uint64_t sum = magnitudes(sub_.data(), rowBytes); sum < bestSum) {
            best = sub_.data();
            filter = Sub;
            bestSum = sum;
        }
        if (y > 0) {
            if (const std::uint64_t sum = magnitudes(up_.data(), rowBytes); sum < bestSum) {
                best = up_.data();
                filter = Up;
            }
        }
        std::uint8_t* const out =
            filtered_.data() + (rowBytes + 1) * static_cast<std::size_t>(y - first);
        out[0] = filter;
        std::copy_n(best, rowBytes, out + 1);
    }
}

PngStrip PngStripEncoder::encode(const QImage& strip, bool last) {
    const std::size_t rowBytes = static_cast<std::size_t>(strip.width()) * kBytesPerPixel + 1;
    const std::size_t stripBytes = rowBytes * static_cast<std::size_t>(strip.height());
    if (stripBytes > std::numeric_limits<uInt>::max()) {
        // zlib counts a strip's bytes in a uInt; no strip of the programs' pictures comes near.
        throw std::bad_alloc();
    }
    if (!deflater_) {
        deflater_ = std::make_unique<Deflater>();
    } else if (deflateReset(&deflater_->stream) != Z_OK) {
        throw std::bad_alloc();
    }
    z_stream& stream = deflater_->stream;
    const std::size_t room = deflateBound(&stream, static_cast<uLong>(stripBytes)) + 16;
    stream.next_out = deflated_.reserve(room);
    stream.avail_out = static_cast<uInt>(room);
    PngStrip encoded;
    encoded.length = static_cast<uLong>(stripBytes);
    encoded.checksum = adler32(0, nullptr, 0);
    // The rows go to the compressor a few at a time; it makes the same bytes of them as of the
    // whole strip at once. A sync flush after the last ends the strip on a byte boundary
    // without ending the stream.
    const int rowsAtATime = std::max(1, static_cast<int>(kFilteredChunkBytes / rowBytes));
    bool complete = true;
    for (int first = 0; complete; first += rowsAtATime) {
        const int end = std::min(strip.height(), first + rowsAtATime);
        filterRows(strip, first, end);
        const auto bytes = static_cast<uInt>(filtered_.size());
        encoded.checksum = adler32(encoded.checksum, filtered_.data(), bytes);
        stream.next_in = filtered_.data();
        stream.avail_in = bytes;
        if (end < strip.height()) {
            complete = deflate(&stream, Z_NO_FLUSH) == Z_OK && stream.avail_in == 0;
            continue;
        }
        complete = last ? deflate(&stream, Z_FINISH) == Z_STREAM_END
                        : deflate(&stream, Z_SYNC_FLUSH) == Z_OK && stream.avail_in == 0;
        break;
    }
    if (!complete) {
        throw std::bad_alloc();
    }
    encoded.deflated.assign(reinterpret_cast<const char*>(deflated_.data()), stream.total_out);
    return encoded;
}

std::string_view StripStream::before(const PngStrip& strip) {
    checksum_ = adler32_combine(checksum_, strip.checksum, static_cast<z_off_t>(strip.length));
    if (started_) {
        return {};
    }
    started_ = true;
    return {reinterpret_cast<const char*>(kStreamHeader.data()), kStreamHeader.size()};
}

std::string StripStream::end() const {
    std::string checksum;
    for (int shift = 24; shift >= 0; shift -= 8) {
        checksum.push_back(static_cast<char>((checksum_ >> shift) & 0xff));
    }
    return checksum;
}

bool PngStripWriter::writeImageData(std::string_view data) {
    State& s = *state_;
    while (!s.failed && !data.empty()) {
        const std::size_t length = std::min(data.size(), kMaxChunk);
        if (!writeChunk(s, "IDAT", reinterpret_cast<const unsigned char*>(data.data()), length)) {
            s.failed = true;
            problem_ = s.reason;
        }
        data.remove_prefix(length);
    }
    return !s.failed;
}

bool PngStripWriter::finish() {
    State& s = *state_;
    if (!s.failed && !writeChunk(s, "IEND", nullptr, 0)) {
        s.failed = true;
        problem_ = s.reason;
    }
    return !s.failed;
}

} // namespace tamvela
