#include "pdf_image_splice.h"

#include "encode/strip_image_writer.h"
#include "pdf_index.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>
#include <optional>
#include <utility>

namespace tamvela {

namespace {

// The largest offset a cross-reference entry's ten digits hold.
constexpr std::uint64_t kMaxOffset = 9'999'999'999;

std::string entryLine(std::uint64_t offset, std::uint64_t generation, char type) {
    char line[32];
    std::snprintf(line, sizeof line, "%010llu %05llu %c \n",
                  static_cast<unsigned long long>(offset),
                  static_cast<unsigned long long>(generation), type);
    return line;
}

// The line that opens an object: "12 0 obj".
std::string objectHeader(std::uint64_t number, std::uint64_t generation) {
    return std::to_string(number) + " " + std::to_string(generation) + " obj\n";
}

// The dictionary of a stand-in made the map's: the map's size, its rows filtered as in a PNG
// file and compressed, and its length in object lengthObject.
std::string mapDictionary(std::string dictionary, QSize size, std::uint64_t lengthObject) {
    for (const char* key : {"Width", "Height", "Filter", "Length"}) {
        dictionary = pdf::withoutEntry(std::move(dictionary), key);
    }
    const std::string width = std::to_string(size.width());
    dictionary.insert(dictionary.size() - 2,
                      "/Width " + width + "\n/Height " + std::to_string(size.height()) +
                          "\n/Filter /FlateDecode\n/DecodeParms << /Predictor 15 "
                          "/Colors 3 /BitsPerComponent 8 /Columns " +
                          width + " >>\n/Length " + std::to_string(lengthObject) + " 0 R\n");
    return dictionary;
}

} // namespace

// What finish() reads in the writer's file before it writes a byte, and what it learns while
// writing: where every object of the new file starts.
struct PdfImageSplice::Layout {
    // A stand-in's image object as the writer wrote it.
    struct StandIn {
        std::string dictionary;
        std::size_t replacement = 0; // which map it stands in for
        std::optional<std::uint64_t> lengthObject;
    };

    pdf::FileIndex index;
    std::map<std::size_t, StandIn> standIns; // by the object's place in the file
    std::uint64_t size = 0; // the new file's /Size: the writer's and the length objects added
    std::map<std::size_t, std::uint64_t> lengthObjectOf; // stand-in's place -> length object
    std::map<std::uint64_t, std::optional<std::uint64_t>> lengths; // length object -> bytes
    std::map<std::uint64_t, std::pair<std::uint64_t, std::uint64_t>> offsets; // number -> at, gen

    bool findStandIns(std::string_view file, const std::vector<Replacement>& replacements);
    void numberLengthObjects();
};

// Every map's stand-in, found once; false where a map has none or more than one.
bool PdfImageSplice::Layout::findStandIns(std::string_view file,
                                          const std::vector<Replacement>& replacements) {
    std::vector<bool> found(replacements.size(), false);
    for (std::size_t i = 0; i < index.objects.size(); ++i) {
        StandIn standIn;
        const auto pixel =
            pdf::onePixel(file, index, index.objects[i], standIn.dictionary, standIn.lengthObject);
        const auto replacement =
            pixel ? std::find_if(replacements.begin(), replacements.end(),
                                 [&](const Replacement& r) { return r.colour == *pixel; })
                  : replacements.end();
        if (replacement == replacements.end()) {
            continue;
        }
        standIn.replacement = static_cast<std::size_t>(replacement - replacements.begin());
        if (found[standIn.replacement]) {
            return false;
        }
        found[standIn.replacement] = true;
        standIns.emplace(i, std::move(standIn));
    }
    return std::find(found.begin(), found.end(), false) == found.end();
}

// A length object that follows its stand-in takes the map's length; one that came before
// (already written) or that something else shares is left, and a new one is made.
void PdfImageSplice::Layout::numberLengthObjects() {
    size = index.size;
    for (const auto& [place, standIn] : standIns) {
        const auto later = std::find_if(
            index.objects.begin() + static_cast<std::ptrdiff_t>(place) + 1, index.objects.end(),
            [&](const pdf::PdfObject& o) { return standIn.lengthObject == o.number; });
        if (later != index.objects.end() && !lengths.contains(later->number)) {
            lengthObjectOf[place] = later->number;
        } else {
            lengthObjectOf[place] = size++;
        }
        lengths[lengthObjectOf[place]] = std::nullopt;
    }
}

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
    replacements_.push_back({colour, &map});
    return pixel;
}

void PdfImageSplice::write(std::string_view bytes) {
    held_.append(bytes.data(), bytes.size());
}

PdfImageSplice::Result PdfImageSplice::finish() {
    const std::string_view file = held_;
    // Every stand-in is found before a byte is written, so that a file not as expected can
    // still be drawn the plain way.
    Layout layout;
    auto index = pdf::readIndex(file);
    if (!index) {
        return Result::NotUnderstood;
    }
    layout.index = std::move(*index);
    if (!layout.findStandIns(file, replacements_)) {
        return Result::NotUnderstood;
    }
    layout.numberLengthObjects();
    if (const Result objects = writeObjects(file, layout); objects != Result::Written) {
        return objects;
    }
    if (const Result table = writeTable(layout); table != Result::Written) {
        return table;
    }
    held_.clear();
    return Result::Written;
}

// The writer's objects in its order, each stand-in's with its map in place of its pixel.
PdfImageSplice::Result PdfImageSplice::writeObjects(std::string_view file, Layout& layout) {
    const pdf::FileIndex& index = layout.index;
    if (!pass(file.substr(0, index.objects.front().start))) {
        return Result::SinkFailed;
    }
    for (std::size_t i = 0; i < index.objects.size(); ++i) {
        const pdf::PdfObject& object = index.objects[i];
        layout.offsets[object.number] = {written_, object.generation};
        if (layout.standIns.contains(i)) {
            if (!writeMapObject(layout, i)) {
                return Result::SinkFailed;
            }
        } else if (const auto length = layout.lengths.find(object.number);
                   length != layout.lengths.end()) {
            if (!length->second) {
                return Result::NotUnderstood; // cannot happen: a length object follows its map
            }
            if (!pass(objectHeader(object.number, object.generation) +
                      std::to_string(*length->second) + "\nendobj\n")) {
                return Result::SinkFailed;
            }
        } else if (!pass(file.substr(object.start, object.end - object.start))) {
            return Result::SinkFailed;
        }
    }
    return Result::Written;
}

// The stand-in's object at place with the map's rows as its stream, compressed strip by strip
// on every core, and then the map's length in an object of its own where none of the writer's
// takes it.
bool PdfImageSplice::writeMapObject(Layout& layout, std::size_t place) {
    const pdf::PdfObject& object = layout.index.objects[place];
    const Layout::StandIn& standIn = layout.standIns.at(place);
    const QImage& map = *replacements_[standIn.replacement].map;
    const std::uint64_t lengthObject = layout.lengthObjectOf.at(place);
    std::uint64_t dataBytes = 0;
    if (!pass(objectHeader(object.number, object.generation)) ||
        !pass(mapDictionary(standIn.dictionary, map.size(), lengthObject)) || !pass("\nstream\n") ||
        !writeFilteredRows(
            [&](std::string_view bytes) {
                dataBytes += bytes.size();
                return pass(bytes);
            },
            map.size(), work_.threads, copiedRows(map, work_.rowsDone)) ||
        !pass("\nendstream\nendobj\n")) {
        return false;
    }
    layout.lengths[lengthObject] = dataBytes;
    if (lengthObject < layout.index.size) {
        return true;
    }
    layout.offsets[lengthObject] = {written_, 0};
    return pass(objectHeader(lengthObject, 0) + std::to_string(dataBytes) + "\nendobj\n");
}

// The cross-reference table from the offsets just written, and a trailer that counts the
// objects added.
PdfImageSplice::Result PdfImageSplice::writeTable(const Layout& layout) {
    const std::uint64_t tableOffset = written_;
    if (tableOffset > kMaxOffset) {
        return Result::TooLarge;
    }
    std::string table = "xref\n0 " + std::to_string(layout.size) + "\n";
    for (std::uint64_t number = 0; number < layout.size; ++number) {
        const auto offset = layout.offsets.find(number);
        table += offset == layout.offsets.end()
                     ? entryLine(0, 65535, 'f')
                     : entryLine(offset->second.first, offset->second.second, 'n');
    }
    std::string trailer(layout.index.trailer);
    const auto sizeEntry = pdf::entryOf(trailer, "Size");
    trailer.replace(sizeEntry->valueStart, sizeEntry->valueEnd - sizeEntry->valueStart,
                    std::to_string(layout.size));
    if (!pass(table) || !pass("trailer\n" + trailer + "\nstartxref\n" +
                              std::to_string(tableOffset) + "\n%%EOF\n")) {
        return Result::SinkFailed;
    }
    return Result::Written;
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
