#include "pdf_image_splice.h"

#include "encode/strip_image_writer.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

namespace tamvela {

namespace {

// How the writer begins the image object of a one-pixel picture.
constexpr std::string_view kStandInStart =
    "<<\n/Type /XObject\n/Subtype /Image\n/Width 1\n/Height 1\n";
constexpr std::string_view kStandInSize = "/Width 1\n/Height 1\n";
constexpr std::string_view kStreamStart = ">>\nstream\n";
constexpr std::string_view kObjectEnd = "\nendstream\nendobj\n";
constexpr std::string_view kEndObj = "\nendobj\n";
// A cross-reference entry: a ten-digit offset, a generation, n or f, and an end of line.
constexpr std::size_t kEntryBytes = 20;

std::optional<std::uint64_t> numberAt(const std::string& text, std::size_t at, std::size_t* end) {
    std::uint64_t value = 0;
    const char* first = text.data() + at;
    const auto [last, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc() || last == first) {
        return std::nullopt;
    }
    *end = static_cast<std::size_t>(last - text.data());
    return value;
}

} // namespace

PdfImageSplice::PdfImageSplice(ByteSink sink, StripWork work)
    : sink_(std::move(sink)), work_(std::move(work)) {}

QImage PdfImageSplice::standIn(const QImage& map) {
    // A colour of its own for each map, by which its stand-in's object is known.
    const QRgb colour = qRgb(0x5a, 0xa5, static_cast<int>(replacements_.size()) + 1);
    QImage pixel(1, 1, QImage::Format_RGB32);
    if (pixel.isNull()) {
        throw std::bad_alloc();
    }
    pixel.fill(colour);
    replacements_.push_back({colour, &map, false});
    return pixel;
}

bool PdfImageSplice::write(std::string_view bytes) {
    if (failed_) {
        return false;
    }
    held_.append(bytes.data(), bytes.size());
    std::size_t from = 0;
    std::size_t keepFrom = held_.size() - std::min(held_.size(), kStandInStart.size() - 1);
    for (;;) {
        const std::size_t at = held_.find(kStandInStart, from);
        if (at == std::string::npos) {
            break;
        }
        bool incomplete = false;
        if (replaceAt(at, incomplete)) {
            from = 0;
            keepFrom = held_.size() - std::min(held_.size(), kStandInStart.size() - 1);
            continue;
        }
        if (failed_) {
            return false;
        }
        if (incomplete) {
            keepFrom = std::min(keepFrom, at);
            break;
        }
        from = at + 1;
    }
    // Once a map is in, everything else is held: the cross-reference table at the end must be
    // corrected, and all that follows the last map is small.
    if (shifts_.empty() && keepFrom > 0) {
        if (!pass(std::string_view(held_).substr(0, keepFrom))) {
            return false;
        }
        held_.erase(0, keepFrom);
        heldFrom_ += keepFrom;
    }
    return true;
}

bool PdfImageSplice::replaceAt(std::size_t at, bool& incomplete) {
    const std::size_t dictEnd = held_.find(kStreamStart, at);
    const std::size_t dataStart = dictEnd + kStreamStart.size();
    const std::size_t dataEnd =
        dictEnd == std::string::npos ? std::string::npos : held_.find(kObjectEnd, dataStart);
    if (dataEnd == std::string::npos) {
        incomplete = true;
        return false;
    }
    const std::size_t lengthKey = held_.find("/Length ", at);
    std::size_t lengthEnd = 0;
    const auto lengthObject =
        lengthKey < dictEnd ? numberAt(held_, lengthKey + 8, &lengthEnd) : std::nullopt;
    if (!lengthObject) {
        return false;
    }
    const std::string lengthHeader = std::to_string(*lengthObject) + " 0 obj\n";
    const std::size_t lengthStart = dataEnd + kObjectEnd.size();
    if (held_.size() < lengthStart + lengthHeader.size()) {
        incomplete = true;
        return false;
    }
    if (held_.compare(lengthStart, lengthHeader.size(), lengthHeader) != 0) {
        return false;
    }
    std::size_t objectEnd = held_.find(kEndObj, lengthStart + lengthHeader.size());
    if (objectEnd == std::string::npos) {
        incomplete = true;
        return false;
    }
    objectEnd += kEndObj.size();

    // Ours when its one pixel is a stand-in's colour.
    unsigned char rgb[4] = {};
    uLongf rgbLength = sizeof rgb;
    if (uncompress(rgb, &rgbLength, reinterpret_cast<const Bytef*>(held_.data() + dataStart),
                   static_cast<uLong>(dataEnd - dataStart)) != Z_OK ||
        rgbLength != 3) {
        return false;
    }
    const auto replacement =
        std::find_if(replacements_.begin(), replacements_.end(), [&](const Replacement& r) {
            return !r.done && qRed(r.colour) == rgb[0] && qGreen(r.colour) == rgb[1] &&
                   qBlue(r.colour) == rgb[2];
        });
    if (replacement == replacements_.end()) {
        return false;
    }

    const QImage& map = *replacement->map;
    const std::string width = std::to_string(map.width());
    std::string dictionary = held_.substr(at, dictEnd - at);
    dictionary.replace(dictionary.find(kStandInSize), kStandInSize.size(),
                       "/Width " + width + "\n/Height " + std::to_string(map.height()) + "\n");
    dictionary +=
        "/DecodeParms << /Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns " + width + " >>\n";
    dictionary += kStreamStart;
    if (!pass(std::string_view(held_).substr(0, at)) || !pass(dictionary)) {
        return false;
    }
    std::uint64_t dataBytes = 0;
    if (!writeFilteredRows(
            [&](std::string_view bytes) {
                dataBytes += bytes.size();
                return pass(bytes);
            },
            map.size(), work_.threads, copiedRows(map, work_.rowsDone)) ||
        !pass(kObjectEnd)) {
        return false;
    }
    shifts_.push_back({heldFrom_ + lengthStart, written_});
    if (!pass(lengthHeader + std::to_string(dataBytes) + std::string(kEndObj))) {
        return false;
    }
    shifts_.push_back({heldFrom_ + objectEnd, written_});
    held_.erase(0, objectEnd);
    heldFrom_ += objectEnd;
    replacement->done = true;
    return true;
}

bool PdfImageSplice::finish() {
    if (failed_) {
        return false;
    }
    const bool allIn = std::all_of(replacements_.begin(), replacements_.end(),
                                   [](const Replacement& r) { return r.done; });
    if (!allIn || (!shifts_.empty() && !correctCrossReferences())) {
        return false;
    }
    if (!pass(held_)) {
        return false;
    }
    held_.clear();
    return true;
}

std::uint64_t PdfImageSplice::movedOffset(std::uint64_t original) const {
    const auto after = std::upper_bound(
        shifts_.begin(), shifts_.end(), original,
        [](std::uint64_t offset, const Shift& shift) { return offset < shift.original; });
    if (after == shifts_.begin()) {
        return original;
    }
    const Shift& shift = *(after - 1);
    return shift.moved + (original - shift.original);
}

// The table lists the offset of every object, and the file's last lines the table's own.
bool PdfImageSplice::correctCrossReferences() {
    const std::size_t table = held_.rfind("\nxref\n");
    if (table == std::string::npos) {
        return false;
    }
    std::size_t at = table + 6;
    std::size_t end = 0;
    const auto first = numberAt(held_, at, &end);
    const auto count = first && end < held_.size() ? numberAt(held_, end + 1, &end) : std::nullopt;
    if (!count || held_.compare(end, 1, "\n") != 0 ||
        held_.size() < end + 1 + *count * kEntryBytes) {
        return false;
    }
    at = end + 1;
    for (std::uint64_t entry = 0; entry < *count; ++entry, at += kEntryBytes) {
        if (held_[at + 17] != 'n') {
            continue;
        }
        std::size_t offsetEnd = 0;
        const auto offset = numberAt(held_, at, &offsetEnd);
        if (!offset || offsetEnd != at + 10) {
            return false;
        }
        char moved[16];
        std::snprintf(moved, sizeof moved, "%010llu",
                      static_cast<unsigned long long>(movedOffset(*offset)));
        if (std::strlen(moved) != 10) {
            return false;
        }
        held_.replace(at, 10, moved);
    }
    const std::size_t start = held_.rfind("startxref\n");
    std::size_t startEnd = 0;
    const auto tableOffset =
        start == std::string::npos ? std::nullopt : numberAt(held_, start + 10, &startEnd);
    if (!tableOffset) {
        return false;
    }
    held_.replace(start + 10, startEnd - (start + 10), std::to_string(movedOffset(*tableOffset)));
    return true;
}

bool PdfImageSplice::pass(std::string_view bytes) {
    if (failed_) {
        return false;
    }
    if (!bytes.empty() && !sink_(bytes)) {
        failed_ = true;
        return false;
    }
    written_ += bytes.size();
    return true;
}

} // namespace tamvela
