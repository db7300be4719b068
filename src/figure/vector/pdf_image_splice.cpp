#include "pdf_image_splice.h"

#include "encode/strip_image_writer.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <new>
#include <optional>
#include <utility>

namespace tamvela {

namespace {

// The largest offset a cross-reference entry's ten digits hold.
constexpr std::uint64_t kMaxOffset = 9'999'999'999;

bool isWhite(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}

std::size_t skipWhite(std::string_view text, std::size_t at) {
    while (at < text.size() && isWhite(text[at])) {
        ++at;
    }
    return at;
}

// The unsigned integer at text[at], and where it ends.
std::optional<std::uint64_t> integerAt(std::string_view text, std::size_t at, std::size_t& end) {
    if (at >= text.size()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const char* first = text.data() + at;
    const auto [last, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc() || last == first) {
        return std::nullopt;
    }
    end = static_cast<std::size_t>(last - text.data());
    return value;
}

bool startsAt(std::string_view text, std::size_t at, std::string_view word) {
    return at <= text.size() && text.substr(at).starts_with(word);
}

// The end of the dictionary that starts at text[at] ("<<"), past its ">>"; nested
// dictionaries and strings (which may hold brackets) are passed over.
std::optional<std::size_t> dictionaryEnd(std::string_view text, std::size_t at) {
    if (!startsAt(text, at, "<<")) {
        return std::nullopt;
    }
    int depth = 0;
    while (at < text.size()) {
        if (startsAt(text, at, "<<")) {
            ++depth;
            at += 2;
        } else if (startsAt(text, at, ">>")) {
            at += 2;
            if (--depth == 0) {
                return at;
            }
        } else if (text[at] == '(') {
            int parentheses = 0;
            for (; at < text.size(); ++at) {
                if (text[at] == '\\') {
                    ++at;
                } else if (text[at] == '(') {
                    ++parentheses;
                } else if (text[at] == ')' && --parentheses == 0) {
                    break;
                }
            }
            ++at;
        } else {
            ++at;
        }
    }
    return std::nullopt;
}

// Where a key's entry stands in a dictionary: from the key's slash to the end of its value.
struct Entry {
    std::size_t keyStart = 0;
    std::size_t valueStart = 0;
    std::size_t valueEnd = 0;
};

// The entry of key (without its slash) in dictionary, a single dictionary's text from "<<" to
// ">>" whose values are names, numbers, references, arrays or dictionaries.
std::optional<Entry> entryOf(std::string_view dictionary, std::string_view key) {
    std::string slashed(1, '/');
    slashed += key;
    for (std::size_t at = dictionary.find(slashed); at != std::string_view::npos;
         at = dictionary.find(slashed, at + 1)) {
        const std::size_t afterKey = at + slashed.size();
        if (afterKey < dictionary.size() && !isWhite(dictionary[afterKey]) &&
            !isDelimiter(dictionary[afterKey])) {
            continue; // a longer key that starts alike
        }
        Entry entry{at, skipWhite(dictionary, afterKey), 0};
        std::size_t end = entry.valueStart;
        if (end >= dictionary.size()) {
            return std::nullopt;
        }
        if (dictionary[end] == '/') {
            ++end;
            while (end < dictionary.size() && !isWhite(dictionary[end]) &&
                   !isDelimiter(dictionary[end])) {
                ++end;
            }
        } else if (startsAt(dictionary, end, "<<")) {
            const auto nestedEnd = dictionaryEnd(dictionary, end);
            if (!nestedEnd) {
                return std::nullopt;
            }
            end = *nestedEnd;
        } else if (dictionary[end] == '[') {
            end = dictionary.find(']', end);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            ++end;
        } else {
            // A number, or a reference of two numbers and R.
            while (end < dictionary.size() && dictionary[end] != '/' &&
                   !startsAt(dictionary, end, ">>")) {
                ++end;
            }
            while (end > entry.valueStart && isWhite(dictionary[end - 1])) {
                --end;
            }
        }
        entry.valueEnd = end;
        return entry;
    }
    return std::nullopt;
}

std::optional<std::string_view> valueOf(std::string_view dictionary, std::string_view key) {
    const auto entry = entryOf(dictionary, key);
    if (!entry) {
        return std::nullopt;
    }
    return dictionary.substr(entry->valueStart, entry->valueEnd - entry->valueStart);
}

// The dictionary without the entry of key, and the white space after it.
std::string withoutEntry(std::string dictionary, std::string_view key) {
    if (const auto entry = entryOf(dictionary, key)) {
        const std::size_t end = skipWhite(dictionary, entry->valueEnd);
        dictionary.erase(entry->keyStart, end - entry->keyStart);
    }
    return dictionary;
}

// An object of the writer's file: its number and generation, and the bytes from its number to
// the next object's (or the cross-reference table's) start.
struct PdfObject {
    std::uint64_t number = 0;
    std::uint64_t generation = 0;
    std::size_t start = 0;
    std::size_t end = 0;
};

// What the writer's cross-reference table and trailer say.
struct FileIndex {
    std::vector<PdfObject> objects; // in the file's order
    std::size_t tableStart = 0;
    std::string_view trailer; // the trailer's dictionary
    std::uint64_t size = 0;   // the trailer's /Size: one more than the highest object number
};

// Reads the index of a file written in one go with a classic cross-reference table; none for
// anything else (a cross-reference stream, an updated file, an offset that is no object's).
std::optional<FileIndex> readIndex(std::string_view file) {
    const std::size_t startXref = file.rfind("startxref");
    std::size_t end = 0;
    const auto tableOffset = startXref == std::string_view::npos
                                 ? std::nullopt
                                 : integerAt(file, skipWhite(file, startXref + 9), end);
    if (!tableOffset || *tableOffset >= file.size() || !startsAt(file, *tableOffset, "xref")) {
        return std::nullopt;
    }
    FileIndex index;
    index.tableStart = static_cast<std::size_t>(*tableOffset);
    std::size_t at = skipWhite(file, index.tableStart + 4);
    while (!startsAt(file, at, "trailer")) {
        const auto first = integerAt(file, at, end);
        const auto count = first ? integerAt(file, skipWhite(file, end), end) : std::nullopt;
        if (!count || *count > file.size()) {
            return std::nullopt;
        }
        at = skipWhite(file, end);
        for (std::uint64_t i = 0; i < *count; ++i) {
            const auto offset = integerAt(file, at, end);
            const auto generation =
                offset ? integerAt(file, skipWhite(file, end), end) : std::nullopt;
            const std::size_t type = skipWhite(file, end);
            if (!generation || type >= file.size() || (file[type] != 'n' && file[type] != 'f')) {
                return std::nullopt;
            }
            if (file[type] == 'n') {
                if (*offset >= index.tableStart) {
                    return std::nullopt;
                }
                index.objects.push_back(
                    {*first + i, *generation, static_cast<std::size_t>(*offset), 0});
            }
            at = skipWhite(file, type + 1);
        }
    }
    const std::size_t trailerStart = skipWhite(file, at + 7);
    const auto trailerEnd = dictionaryEnd(file, trailerStart);
    if (!trailerEnd) {
        return std::nullopt;
    }
    index.trailer = file.substr(trailerStart, *trailerEnd - trailerStart);
    const auto size = valueOf(index.trailer, "Size");
    if (!size || valueOf(index.trailer, "Prev") || valueOf(index.trailer, "XRefStm") ||
        !integerAt(*size, 0, end) || end != size->size()) {
        return std::nullopt;
    }
    index.size = *integerAt(*size, 0, end);
    if (index.objects.empty()) {
        return std::nullopt;
    }
    std::sort(index.objects.begin(), index.objects.end(),
              [](const PdfObject& a, const PdfObject& b) { return a.start < b.start; });
    for (std::size_t i = 0; i < index.objects.size(); ++i) {
        PdfObject& object = index.objects[i];
        object.end = i + 1 < index.objects.size() ? index.objects[i + 1].start : index.tableStart;
        // Each starts with its own number and generation, as the table says.
        const std::string_view text = file.substr(object.start, object.end - object.start);
        const auto number = integerAt(text, 0, end);
        const auto generation = number ? integerAt(text, skipWhite(text, end), end) : std::nullopt;
        if (object.end == object.start || object.number >= index.size || number != object.number ||
            generation != object.generation || !startsAt(text, skipWhite(text, end), "obj")) {
            return std::nullopt;
        }
    }
    return index;
}

// A stand-in's image object as the writer wrote it.
struct StandInObject {
    std::string dictionary;
    std::size_t replacement = 0; // which map it stands in for
    std::optional<std::uint64_t> lengthObject;
};

// The single pixel of a one-pixel RGB image object; none where object is not one.
std::optional<QRgb> onePixel(std::string_view file, const FileIndex& index, const PdfObject& object,
                             std::string& dictionary, std::optional<std::uint64_t>& lengthObject) {
    const std::string_view text = file.substr(object.start, object.end - object.start);
    const std::size_t dictionaryStart = skipWhite(text, text.find("obj") + 3);
    const auto dictionaryStop = dictionaryEnd(text, dictionaryStart);
    if (!dictionaryStop) {
        return std::nullopt;
    }
    const std::string_view dict = text.substr(dictionaryStart, *dictionaryStop - dictionaryStart);
    const std::size_t streamWord = skipWhite(text, *dictionaryStop);
    if (!startsAt(text, streamWord, "stream") || valueOf(dict, "Subtype") != "/Image" ||
        valueOf(dict, "Width") != "1" || valueOf(dict, "Height") != "1" ||
        valueOf(dict, "BitsPerComponent") != "8" || valueOf(dict, "ColorSpace") != "/DeviceRGB" ||
        valueOf(dict, "DecodeParms") || valueOf(dict, "ImageMask") || valueOf(dict, "Decode")) {
        return std::nullopt;
    }
    const auto filter = valueOf(dict, "Filter");
    if (filter && filter != "/FlateDecode") {
        return std::nullopt; // a stand-in stored lossily: not ours to read
    }

    // The length, inline or in an object of its own.
    const auto length = valueOf(dict, "Length");
    if (!length) {
        return std::nullopt;
    }
    std::size_t end = 0;
    auto bytes = integerAt(*length, 0, end);
    if (bytes && end != length->size()) {
        // A reference: the object's number, its generation and R.
        const auto generation = integerAt(*length, skipWhite(*length, end), end);
        const std::size_t r = generation ? skipWhite(*length, end) : length->size();
        if (r + 1 != length->size() || (*length)[r] != 'R') {
            return std::nullopt;
        }
        const auto holder = std::find_if(index.objects.begin(), index.objects.end(),
                                         [&](const PdfObject& o) { return o.number == *bytes; });
        if (holder == index.objects.end()) {
            return std::nullopt;
        }
        lengthObject = holder->number;
        const std::string_view held = file.substr(holder->start, holder->end - holder->start);
        bytes = integerAt(held, skipWhite(held, held.find("obj") + 3), end);
        if (!bytes || !startsAt(held, skipWhite(held, end), "endobj")) {
            return std::nullopt;
        }
    }
    std::size_t dataStart = streamWord + 6;
    dataStart += startsAt(text, dataStart, "\r\n") ? 2 : startsAt(text, dataStart, "\n") ? 1 : 0;
    if (!bytes || *bytes > text.size() - dataStart ||
        !startsAt(text, skipWhite(text, dataStart + *bytes), "endstream")) {
        return std::nullopt;
    }

    unsigned char rgb[4] = {};
    if (filter) {
        uLongf rgbLength = sizeof rgb;
        if (uncompress(rgb, &rgbLength, reinterpret_cast<const Bytef*>(text.data() + dataStart),
                       static_cast<uLong>(*bytes)) != Z_OK ||
            rgbLength != 3) {
            return std::nullopt;
        }
    } else if (*bytes == 3) {
        std::copy_n(text.data() + dataStart, 3, rgb);
    } else {
        return std::nullopt;
    }
    dictionary = std::string(dict);
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

std::string entryLine(std::uint64_t offset, std::uint64_t generation, char type) {
    char line[32];
    std::snprintf(line, sizeof line, "%010llu %05llu %c \n",
                  static_cast<unsigned long long>(offset),
                  static_cast<unsigned long long>(generation), type);
    return line;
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
    replacements_.push_back({colour, &map});
    return pixel;
}

void PdfImageSplice::write(std::string_view bytes) {
    held_.append(bytes.data(), bytes.size());
}

PdfImageSplice::Result PdfImageSplice::finish() {
    const std::string_view file = held_;
    const auto index = readIndex(file);
    if (!index) {
        return Result::NotUnderstood;
    }

    // Find every stand-in before a byte is written, so that a file not as expected can still
    // be drawn the plain way.
    std::map<std::size_t, StandInObject> standIns; // by the object's place in the file
    std::vector<bool> found(replacements_.size(), false);
    for (std::size_t i = 0; i < index->objects.size(); ++i) {
        StandInObject standIn;
        const auto pixel =
            onePixel(file, *index, index->objects[i], standIn.dictionary, standIn.lengthObject);
        const auto replacement =
            pixel ? std::find_if(replacements_.begin(), replacements_.end(),
                                 [&](const Replacement& r) { return r.colour == *pixel; })
                  : replacements_.end();
        if (replacement == replacements_.end()) {
            continue;
        }
        standIn.replacement = static_cast<std::size_t>(replacement - replacements_.begin());
        if (found[standIn.replacement]) {
            return Result::NotUnderstood;
        }
        found[standIn.replacement] = true;
        standIns.emplace(i, std::move(standIn));
    }
    if (std::find(found.begin(), found.end(), false) != found.end()) {
        return Result::NotUnderstood;
    }

    // A length object that follows its stand-in takes the map's length; one that came before
    // (already written) or that something else shares is left, and a new one is made.
    std::uint64_t size = index->size;
    std::map<std::uint64_t, std::uint64_t> lengthObjectOf; // stand-in's place -> length object
    std::map<std::uint64_t, std::optional<std::uint64_t>> lengths; // length object -> bytes
    for (auto& [place, standIn] : standIns) {
        const auto later = std::find_if(
            index->objects.begin() + static_cast<std::ptrdiff_t>(place) + 1, index->objects.end(),
            [&](const PdfObject& o) { return standIn.lengthObject == o.number; });
        if (later != index->objects.end() && !lengths.contains(later->number)) {
            lengthObjectOf[place] = later->number;
        } else {
            lengthObjectOf[place] = size++;
        }
        lengths[lengthObjectOf[place]] = std::nullopt;
    }

    std::map<std::uint64_t, std::pair<std::uint64_t, std::uint64_t>> offsets; // number -> at, gen
    if (!pass(file.substr(0, index->objects.front().start))) {
        return Result::SinkFailed;
    }
    for (std::size_t i = 0; i < index->objects.size(); ++i) {
        const PdfObject& object = index->objects[i];
        offsets[object.number] = {written_, object.generation};
        const std::string header =
            std::to_string(object.number) + " " + std::to_string(object.generation) + " obj\n";
        const auto standIn = standIns.find(i);
        if (standIn != standIns.end()) {
            const QImage& map = *replacements_[standIn->second.replacement].map;
            const std::uint64_t lengthObject = lengthObjectOf[i];
            std::string dictionary = standIn->second.dictionary;
            for (const char* key : {"Width", "Height", "Filter", "Length"}) {
                dictionary = withoutEntry(std::move(dictionary), key);
            }
            const std::string width = std::to_string(map.width());
            dictionary.insert(dictionary.size() - 2,
                              "/Width " + width + "\n/Height " + std::to_string(map.height()) +
                                  "\n/Filter /FlateDecode\n/DecodeParms << /Predictor 15 "
                                  "/Colors 3 /BitsPerComponent 8 /Columns " +
                                  width + " >>\n/Length " + std::to_string(lengthObject) +
                                  " 0 R\n");
            std::uint64_t dataBytes = 0;
            if (!pass(header) || !pass(dictionary) || !pass("\nstream\n") ||
                !writeFilteredRows(
                    [&](std::string_view bytes) {
                        dataBytes += bytes.size();
                        return pass(bytes);
                    },
                    map.size(), work_.threads, copiedRows(map, work_.rowsDone)) ||
                !pass("\nendstream\nendobj\n")) {
                return Result::SinkFailed;
            }
            lengths[lengthObject] = dataBytes;
            if (lengthObject >= index->size) {
                offsets[lengthObject] = {written_, 0};
                if (!pass(std::to_string(lengthObject) + " 0 obj\n" + std::to_string(dataBytes) +
                          "\nendobj\n")) {
                    return Result::SinkFailed;
                }
            }
        } else if (const auto length = lengths.find(object.number); length != lengths.end()) {
            if (!length->second) {
                return Result::NotUnderstood; // cannot happen: a length object follows its map
            }
            if (!pass(header + std::to_string(*length->second) + "\nendobj\n")) {
                return Result::SinkFailed;
            }
        } else if (!pass(file.substr(object.start, object.end - object.start))) {
            return Result::SinkFailed;
        }
    }

    // The cross-reference table from the offsets just written, and a trailer that counts the
    // objects added.
    const std::uint64_t tableOffset = written_;
    if (tableOffset > kMaxOffset) {
        return Result::TooLarge;
    }
    std::string table = "xref\n0 " + std::to_string(size) + "\n";
    for (std::uint64_t number = 0; number < size; ++number) {
        const auto offset = offsets.find(number);
        table += offset == offsets.end()
                     ? entryLine(0, 65535, 'f')
                     : entryLine(offset->second.first, offset->second.second, 'n');
    }
    std::string trailer(index->trailer);
    const auto sizeEntry = entryOf(trailer, "Size");
    trailer.replace(sizeEntry->valueStart, sizeEntry->valueEnd - sizeEntry->valueStart,
                    std::to_string(size));
    if (!pass(table) || !pass("trailer\n" + trailer + "\nstartxref\n" +
                              std::to_string(tableOffset) + "\n%%EOF\n")) {
        return Result::SinkFailed;
    }
    held_.clear();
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
