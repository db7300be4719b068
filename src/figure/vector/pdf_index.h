#pragma once

#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A PDF file read only as far as the file format defines it and the splice needs it: where its
// objects stand by its classic cross-reference table and trailer, values in its dictionaries,
// and the pixel of a one-pixel image.
namespace tamvela::pdf {

// Where a key's entry stands in a dictionary: from the key's slash to the end of its value.
struct Entry {
    std::size_t keyStart = 0;
    std::size_t valueStart = 0;
    std::size_t valueEnd = 0;
};

// The entry of key (without its slash) in dictionary, a single dictionary's text from "<<" to
// ">>" whose values are names, numbers, references, arrays or dictionaries.
std::optional<Entry> entryOf(std::string_view dictionary, std::string_view key);

// The value of key in dictionary, as entryOf finds it.
std::optional<std::string_view> valueOf(std::string_view dictionary, std::string_view key);

// The dictionary without the entry of key, and the white space after it.
std::string withoutEntry(std::string dictionary, std::string_view key);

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
std::optional<FileIndex> readIndex(std::string_view file);

// The single pixel of a one-pixel RGB image object, with the object's dictionary and the number
// of the object that holds its length where it is not inline; none where object is not one.
std::optional<QRgb> onePixel(std::string_view file, const FileIndex& index, const PdfObject& object,
                             std::string& dictionary, std::optional<std::uint64_t>& lengthObject);

} // namespace tamvela::pdf
