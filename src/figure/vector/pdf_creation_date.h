#pragma once

#include "encode/byte_sink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamvela {

// Qt's PDF writer puts the moment of writing into the document's information as /CreationDate,
// so that two runs never give the same file. This filter passes the writer's bytes on with that
// date set to a chosen moment, in UTC as Qt writes it ("(D:19700101000000Z)"), or, without one,
// with the entry left out, so that equal inputs give equal files. The entry is overwritten in
// place, padded with blanks, so that every later byte keeps its offset and the file's
// cross-reference table stays true. Bytes are held until the entry has passed (it stands in the
// first object), at most kHeldBytes of them; a file without it passes unchanged.
class PdfCreationDate {
public:
    static constexpr std::size_t kHeldBytes = 64 * 1024;

    // secondsSinceEpoch: the moment to name, or nothing for no date.
    PdfCreationDate(ByteSink sink, std::optional<std::int64_t> secondsSinceEpoch);

    bool write(std::string_view bytes);
    // Passes on what is still held; to be called once the writer has ended the file.
    bool finish();

private:
    bool release();

    ByteSink sink_;
    std::string date_; // the entry's new value with its parentheses; empty: no entry
    std::string held_;
    bool passing_ = false;
};

// The moment SOURCE_DATE_EPOCH names (whole seconds since 1970, UTC, as reproducible builds set
// it), up to the end of the year 9999; nothing where it is not set or not such a number.
std::optional<std::int64_t> sourceDateEpoch();

// The PDF date of a moment, with its parentheses: "(D:19700101000000Z)".
std::string pdfDate(std::int64_t secondsSinceEpoch);

} // namespace tamvela
