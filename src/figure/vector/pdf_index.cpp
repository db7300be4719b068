/*
 * Reads as much of a finished PDF file as replacing its one-pixel images needs. readIndex() goes
 * from the file's end to the cross-reference table and trailer and turns them into a list of
 * objects with their bounds; onePixel() then takes one object of that list and gives its colour if
 * it is such an image. Both look up dictionary entries through entryOf(), which works on the raw
 * text. Input that does not fit gives an empty result, on which the caller can fall back.
 */
#include "pdf_index.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>

namespace tamvela::pdf {

namespace {

bool isWhite(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}

// Gives text.size() when only blanks remain, so callers check the position before they read there.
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
    // from_chars skips no blanks, so callers call skipWhite() first. A number too large for 64
    // bits counts as none, and end keeps its old value on failure.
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
    // substr() throws for a position past the end, hence the check before it.
    return at <= text.size() && text.substr(at).starts_with(word);
}

// The end of the dictionary that starts at text[at] ("<<"), past its ">>"; nested
// dictionaries and strings (which may hold brackets) are passed over.
std::optional<std::size_t> dictionaryEnd(std::string_view text, std::size_t at) {
    if (!startsAt(text, at, "<<")) {
        return std::nullopt;
    }
    // The depth counts open dictionaries: "<< /A << /B 1 >> >>" goes 1, 2, 1, 0, and the position
    // after the last ">>" is the result.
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
            // Parentheses may nest inside a string, so only the one that balances the first ends
            // it. A backslash takes the next character with it, so "\)" closes nothing.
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
            // Past the closing parenthesis; for a string without an end this is past the text,
            // which ends the outer loop with no result.
            ++at;
        } else {
            ++at;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Entry> entryOf(std::string_view dictionary, std::string_view key) {
    std::string slashed(1, '/');
    slashed += key;
    for (std::size_t at = dictionary.find(slashed); at != std::string_view::npos;
         at = dictionary.find(slashed, at + 1)) {
        const std::size_t afterKey = at + slashed.size();
        // Without this check a search for "Length" would stop at "/Length1".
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
            // The slash is itself a delimiter, so it is stepped over before the loop looks for the
            // name's end.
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
            // Blanks before the next key are cut off so that callers can compare values exactly.
            // In "<< /Length 12 0 R /Width 1 >>" the value of Length starts at 11, the loop above
            // stops at the slash at 18, and the end moves back to 17: "12 0 R".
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
    // The result points into dictionary, which must outlive it.
    return dictionary.substr(entry->valueStart, entry->valueEnd - entry->valueStart);
}

std::string withoutEntry(std::string dictionary, std::string_view key) {
    if (const auto entry = entryOf(dictionary, key)) {
        // The blanks behind the value go too: "<< /Width 1 /Height 1 >>" without Width becomes "<<
        // /Height 1 >>". A dictionary without the key comes back unchanged.
        const std::size_t end = skipWhite(dictionary, entry->valueEnd);
        dictionary.erase(entry->keyStart, end - entry->keyStart);
    }
    return dictionary;
}

std::optional<FileIndex> readIndex(std::string_view file) {
    // The search runs from the back, since the offset of the table stands at the end of the file.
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
    // Each round reads one subsection: its first object number, its count, then that many entries.
    // A round that finds neither a number nor "trailer" gives up, so the loop ends on a cut-off
    // file too.
    while (!startsAt(file, at, "trailer")) {
        const auto first = integerAt(file, at, end);
        const auto count = first ? integerAt(file, skipWhite(file, end), end) : std::nullopt;
        // An entry takes more than one byte, so a count above the file's size cannot be true.
        if (!count || *count > file.size()) {
            return std::nullopt;
        }
        at = skipWhite(file, end);
        for (std::uint64_t i = 0; i < *count; ++i) {
            const auto offset = integerAt(file, at, end);
            const auto generation =
                offset ? integerAt(file, skipWhite(file, end), end) : std::nullopt;
            // An entry such as "0000000017 00000 n" gives offset 17, generation 0 and type n; f
            // marks a free number, which has no object to list.
            const std::size_t type = skipWhite(file, end);
            if (!generation || type >= file.size() || (file[type] != 'n' && file[type] != 'f')) {
                return std::nullopt;
            }
            if (file[type] == 'n') {
                // Objects must stand before the table, because the table's start serves as the end
                // of the last one.
                if (*offset >= index.tableStart) {
                    return std::nullopt;
                }
                // Numbers run on from the subsection's first: "4 2" lists objects 4 and 5. The end
                // stays 0 until the objects are sorted.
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
    // Prev and XRefStm point to further cross-reference data, with which this table alone would
    // not list every object. Size must be a plain integer with nothing after it.
    if (!size || valueOf(index.trailer, "Prev") || valueOf(index.trailer, "XRefStm") ||
        !integerAt(*size, 0, end) || end != size->size()) {
        return std::nullopt;
    }
    index.size = *integerAt(*size, 0, end);
    // PdfImageSplice::writeObjects() takes the first object without asking whether there is one.
    if (index.objects.empty()) {
        return std::nullopt;
    }
    // The table is ordered by number, but an object's end follows from its neighbour in the file.
    // With starts at 17 and 300 and the table at 900, the ends are 300 and 900.
    std::sort(index.objects.begin(), index.objects.end(),
              [](const PdfObject& a, const PdfObject& b) { return a.start < b.start; });
    for (std::size_t i = 0; i < index.objects.size(); ++i) {
        PdfObject& object = index.objects[i];
        object.end = i + 1 < index.objects.size() ? index.objects[i + 1].start : index.tableStart;
        // Each starts with its own number and generation, as the table says.
        const std::string_view text = file.substr(object.start, object.end - object.start);
        const auto number = integerAt(text, 0, end);
        const auto generation = number ? integerAt(text, skipWhite(text, end), end) : std::nullopt;
        // Two entries with the same offset leave the first of them empty, which is refused. A
        // number that could not be read compares unequal to the table's, so it fails here as well.
        if (object.end == object.start || object.number >= index.size || number != object.number ||
            generation != object.generation || !startsAt(text, skipWhite(text, end), "obj")) {
            return std::nullopt;
        }
    }
    return index;
}

std::optional<QRgb> onePixel(std::string_view file, const FileIndex& index, const PdfObject& object,
                             std::string& dictionary, std::optional<std::uint64_t>& lengthObject) {
    const std::string_view text = file.substr(object.start, object.end - object.start);
    // readIndex() has already found "obj" after the two numbers, so the search succeeds for
    // objects from its list.
    const std::size_t dictionaryStart = skipWhite(text, text.find("obj") + 3);
    const auto dictionaryStop = dictionaryEnd(text, dictionaryStart);
    if (!dictionaryStop) {
        return std::nullopt;
    }
    const std::string_view dict = text.substr(dictionaryStart, *dictionaryStop - dictionaryStart);
    const std::size_t streamWord = skipWhite(text, *dictionaryStop);
    // A missing entry compares unequal and so rules the object out. The last three entries must be
    // absent: they would change how the samples are read, and mapDictionary() adds a DecodeParms
    // of its own.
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
    // For "12 0 R" the number ends at 2 of 6 characters, so it is a reference, and bytes holds the
    // object number 12 until the real length replaces it below.
    if (bytes && end != length->size()) {
        // A reference: the object's number, its generation and R.
        const auto generation = integerAt(*length, skipWhite(*length, end), end);
        // A missing generation puts r at the end of the text, which the next check refuses.
        const std::size_t r = generation ? skipWhite(*length, end) : length->size();
        if (r + 1 != length->size() || (*length)[r] != 'R') {
            return std::nullopt;
        }
        const auto holder = std::find_if(index.objects.begin(), index.objects.end(),
                                         [&](const PdfObject& o) { return o.number == *bytes; });
        if (holder == index.objects.end()) {
            return std::nullopt;
        }
        // Set before the remaining checks, so it means something only when a colour is returned.
        lengthObject = holder->number;
        const std::string_view held = file.substr(holder->start, holder->end - holder->start);
        bytes = integerAt(held, skipWhite(held, held.find("obj") + 3), end);
        // The object may hold nothing but the integer.
        if (!bytes || !startsAt(held, skipWhite(held, end), "endobj")) {
            return std::nullopt;
        }
    }
    std::size_t dataStart = streamWord + 6;
    // Just one line end belongs to the keyword. Skipping all blanks would swallow data bytes that
    // happen to look like them.
    dataStart += startsAt(text, dataStart, "\r\n") ? 2 : startsAt(text, dataStart, "\n") ? 1 : 0;
    // Comparing with what is left of the object, rather than adding first, keeps a huge length
    // from overflowing; the sum on the next line is formed only once the length fits.
    if (!bytes || *bytes > text.size() - dataStart ||
        !startsAt(text, skipWhite(text, dataStart + *bytes), "endstream")) {
        return std::nullopt;
    }

    // One byte more than a pixel needs: data that unpacks to four bytes shows as a wrong length,
    // and longer data makes uncompress() fail.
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
    // Filled in only once every check has passed.
    dictionary = std::string(dict);
    // qRgb() sets full alpha, as it does for the colours standIn() hands out, so findStandIns()
    // can compare whole values.
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

} // namespace tamvela::pdf
