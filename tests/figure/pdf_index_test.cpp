// Values read from PDF dictionaries as the splice reads the writer's: by key, whatever the
// values around them hold.
#include "figure/vector/pdf_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace tamvela {
namespace {

constexpr std::string_view kDictionary =
    "<< /Widths [1 2 3] /Width 7 /Title (a >> b) /DecodeParms << /Predictor 15 >>\n"
    "/Length 12 0 R /Filter /FlateDecode/Height 1 >>";

TEST(PdfIndex, ValuesAreFoundByTheirWholeKey) {
    struct Case {
        const char* key;
        std::optional<std::string_view> value;
    };
    const Case cases[] = {
        {"Widths", "[1 2 3]"},
        {"Width", "7"}, // not the longer key before it that starts alike
        {"DecodeParms", "<< /Predictor 15 >>"},
        {"Length", "12 0 R"},
        {"Filter", "/FlateDecode"}, // a name ends where the next key's slash begins
        {"Height", "1"},
        {"Size", std::nullopt},
        {"Wid", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pdf::valueOf(kDictionary, c.key), c.value) << c.key;
    }
}

TEST(PdfIndex, AnEntryIsTakenOutWithTheBlanksAfterIt) {
    EXPECT_EQ(pdf::withoutEntry(std::string(kDictionary), "Length"),
              "<< /Widths [1 2 3] /Width 7 /Title (a >> b) /DecodeParms << /Predictor 15 >>\n"
              "/Filter /FlateDecode/Height 1 >>");
    EXPECT_EQ(pdf::withoutEntry(std::string(kDictionary), "Size"), kDictionary);
}

} // namespace
} // namespace tamvela
