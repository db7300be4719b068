#include "svg_image_splice.h"

#include "encode/strip_image_writer.h"

#include <QBuffer>

#include <algorithm>
#include <new>

namespace tamvela {

namespace {

// Passes bytes on to a sink as base64, three bytes at a time, the rest held for the next call.
class Base64Sink {
public:
    explicit Base64Sink(const ByteSink& sink) : sink_(sink) {}

    bool write(std::string_view bytes) {
        held_.append(bytes.data(), bytes.size());
        // Only whole groups of three encode without padding, which may stand only at the end: of 7
        // held bytes, 6 go out as 8 characters and 1 waits.
        const std::size_t whole = held_.size() / 3 * 3;
        if (whole == 0) {
            return true;
        }
        const QByteArray encoded =
            QByteArray::fromRawData(held_.data(), static_cast<qsizetype>(whole)).toBase64();
        held_.erase(0, whole);
        return sink_(
            std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())));
    }

    // Encodes the last one or two bytes with their padding, so it must be called once, after the
    // last write.
    bool finish() {
        const QByteArray encoded =
            QByteArray::fromRawData(held_.data(), static_cast<qsizetype>(held_.size())).toBase64();
        held_.clear();
        return sink_(
            std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())));
    }

private:
    const ByteSink& sink_;
    std::string held_;
};

} // namespace

SvgImageSplice::SvgImageSplice(ByteSink sink, StripWork work)
    : sink_(std::move(sink)), work_(std::move(work)) {}

QImage SvgImageSplice::standIn(const QImage& map) {
    // A colour of its own for each map, so that each stand-in's data differs from the others'.
    const auto index = static_cast<int>(replacements_.size());
    QImage pixel(1, 1, QImage::Format_RGB32);
    if (pixel.isNull()) {
        throw std::bad_alloc();
    }
    pixel.fill(qRgb(0x5a, 0xa5, index + 1));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "PNG");
    replacements_.push_back({png.toBase64(), &map, false});
    return pixel;
}

bool SvgImageSplice::write(std::string_view bytes) {
    if (failed_) {
        return false;
    }
    held_.append(bytes.data(), bytes.size());
    std::size_t longest = 0;
    for (const Replacement& r : replacements_) {
        longest = std::max(longest, static_cast<std::size_t>(r.standInData.size()));
    }
    for (;;) {
        // The stand-in that comes first in what is held.
        std::size_t at = std::string::npos;
        Replacement* found = nullptr;
        for (Replacement& r : replacements_) {
            const std::size_t position =
                r.done ? std::string::npos
                       : held_.find(r.standInData.constData(), 0,
                                    static_cast<std::size_t>(r.standInData.size()));
            if (position < at) {
                at = position;
                found = &r;
            }
        }
        if (found == nullptr) {
            break;
        }
        if (!pass(std::string_view(held_).substr(0, at)) || !writeMap(*found->map)) {
            return false;
        }
        found->done = true;
        held_.erase(0, at + static_cast<std::size_t>(found->standInData.size()));
    }
    // Whatever cannot be the start of a stand-in's data goes on now.
    if (held_.size() >= longest) {
        const std::size_t keep = longest > 0 ? longest - 1 : 0;
        if (!pass(std::string_view(held_).substr(0, held_.size() - keep))) {
            return false;
        }
        held_.erase(0, held_.size() - keep);
    }
    return true;
}

bool SvgImageSplice::finish() {
    if (failed_ || !pass(held_)) {
        return false;
    }
    held_.clear();
    return std::all_of(replacements_.begin(), replacements_.end(),
                       [](const Replacement& r) { return r.done; });
}

bool SvgImageSplice::pass(std::string_view bytes) {
    if (!bytes.empty() && !sink_(bytes)) {
        failed_ = true;
    }
    return !failed_;
}

bool SvgImageSplice::writeMap(const QImage& map) {
    // Base64Sink keeps only a reference to its sink, so out needs a name and must outlive base64.
    const ByteSink out = [this](std::string_view bytes) { return pass(bytes); };
    Base64Sink base64(out);
    std::string problem;
    const bool written = writeImageInStrips(
        [&base64](std::string_view bytes) { return base64.write(bytes); }, "png", map.size(),
        map.dotsPerMeterX(), work_.threads, copiedRows(map, work_.rowsDone), problem);
    if (!written || !base64.finish()) {
        failed_ = true;
    }
    return !failed_;
}

} // namespace tamvela
