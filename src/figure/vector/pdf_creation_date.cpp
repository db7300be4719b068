/*
 * Rewrites or blanks the creation date in a stream of PDF bytes on its way to a sink. write()
 * gathers bytes until the whole entry lies in one buffer, edits it there, and release() then
 * switches the filter for good to passing bytes straight on. finish() must follow the last
 * write(), or a short file without the entry stays in the buffer.
 */
#include "pdf_creation_date.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace tamvela {

namespace {

constexpr std::string_view kEntry = "/CreationDate (";
constexpr std::int64_t kLastSecond = 253402300799; // 9999-12-31 23:59:59 UTC

} // namespace

PdfCreationDate::PdfCreationDate(ByteSink sink, std::optional<std::int64_t> secondsSinceEpoch)
    : sink_(std::move(sink)), date_(secondsSinceEpoch ? pdfDate(*secondsSinceEpoch) : "") {}

bool PdfCreationDate::write(std::string_view bytes) {
    if (passing_) {
        return sink_(bytes);
    }
    held_.append(bytes);
    const std::size_t entry = held_.find(kEntry);
    // Steps back onto the opening parenthesis: kEntry has 15 characters, so the value starts at
    // entry + 14 and its length counts both parentheses.
    const std::size_t value = entry == std::string::npos ? entry : entry + kEntry.size() - 1;
    const std::size_t end = value == std::string::npos ? value : held_.find(')', value);
    if (end != std::string::npos) {
        const std::size_t length = end + 1 - value;
        if (!date_.empty() && date_.size() <= length) {
            held_.replace(value, date_.size(), date_);
            // A date of 19 characters over a value of 25 leaves 6 blanks.
            held_.replace(value + date_.size(), length - date_.size(), length - date_.size(), ' ');
        } else {
            // No moment, or one longer than the room (which Qt's shortest form never is).
            held_.replace(entry, end + 1 - entry, end + 1 - entry, ' ');
        }
        return release();
    }
    return held_.size() < kHeldBytes || release();
}

bool PdfCreationDate::finish() {
    return passing_ || release();
}

bool PdfCreationDate::release() {
    passing_ = true;
    const std::string held = std::exchange(held_, {});
    return held.empty() || sink_(held);
}

std::optional<std::int64_t> sourceDateEpoch() {
    const char* const text = std::getenv("SOURCE_DATE_EPOCH");
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string_view digits(text);
    std::int64_t seconds = -1;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    // The whole text must be the number: "12x" stops early, a value past 64 bits sets error, and
    // "-5" parses but fails the range check.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        seconds < 0 || seconds > kLastSecond) {
        return std::nullopt;
    }
    return seconds;
}

std::string pdfDate(std::int64_t secondsSinceEpoch) {
    const auto moment = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
    // An empty result makes the constructor's filter blank the entry.
    if (::gmtime_r(&moment, &utc) == nullptr) {
        return {};
    }
    char text[96];
    std::snprintf(text, sizeof text, "(D:%04d%02d%02d%02d%02d%02dZ)", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

} // namespace tamvela
