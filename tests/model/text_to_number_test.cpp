#include "model/error.h"
#include "model/text_to_number.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;
using tamvela::Error;
using tamvela::textToNumber;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr double kDoubleMax = std::numeric_limits<double>::max();
constexpr double kDoubleMin = std::numeric_limits<double>::min();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();

// The value of a text, or the message of the error it raises.
struct Outcome {
    std::optional<double> value;
    std::string error;
};

Outcome convert(std::string_view text) {
    try {
        return {textToNumber(text), {}};
    } catch (const Error& e) {
        return {std::nullopt, e.what()};
    }
}

std::string printable(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text.substr(0, 60)) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        }
    }
    return out + (text.size() > 60 ? "...\" (" + std::to_string(text.size()) + " chars)" : "\"");
}

// Compares bit for bit, so that 0 and -0 differ.
void expectValue(std::string_view text, double expected) {
    const Outcome got = convert(text);
    ASSERT_TRUE(got.value.has_value()) << printable(text) << " raised " << got.error;
    EXPECT_EQ(*got.value, expected) << printable(text);
    EXPECT_EQ(std::signbit(*got.value), std::signbit(expected)) << printable(text);
}

void expectOverflow(std::string_view text) {
    EXPECT_THAT([text] { textToNumber(text); },
                ThrowsMessage<Error>(StrEq(tamvela::kOverflowMessage)))
        << printable(text);
}

struct Case {
    std::string text;
    double value;
};

// How the field reads what a user types or pastes. A character that does not fit ends the
// reading; the number read up to there keeps its sign, its point and a complete exponent, so
// a stray blank from a paste costs nothing. "," is the decimal point as much as ".", the first
// of them counts. The field follows the text key by key, so every prefix of what is typed is
// read too.
TEST(TextToNumber, ReadsTextsByItsRules) {
    struct NotedCase {
        std::string text;
        double value;
        const char* note;
    };
    const NotedCase cases[] = {
        // Plain numbers.
        {"0.1", 0.1, "the start power"},
        {"2", 2, "typing 2.5e-3: first key"},
        {"2.", 2, "a point without decimals"},
        {"2.5", 2.5, "decimals"},
        {"2.5e", 2.5, "an exponent sign alone is no exponent yet"},
        {"2.5e-", 2.5, "nor is one with a sign but no digit"},
        {"2.5e-3", 0.0025, "negative exponent"},
        {"1", 1, "typing 1e40: first key"},
        {"1e", 1, "exponent not yet typed"},
        {"1e4", 10000, "exponent"},
        {"1e40", 1e40, "large, still in range"},
        {"1e3", 1000, "exponent"},
        {"5E-1", 0.5, "capital E and a negative exponent"},
        {"1E+2", 100, "exponent with a plus sign"},
        {"-0.5", -0.5, "minus sign"},
        {"+5", 5, "plus sign"},
        {".5", 0.5, "no digit before the point"},
        {"5.", 5, "no digit after the point"},
        {"-.5e1", -5, "sign, point first, exponent"},
        {"007x", 7, "leading zeros"},
        {"00000000000000000000000000001.5", 1.5, "many leading zeros"},
        {"0.0000000000000000000000000000015e30", 1.5, "many zeros after the point"},
        // Blanks.
        {" 2.5", 2.5, "a leading blank"},
        {"  -7.25", -7.25, "leading blanks before the sign"},
        {"0.1 ", 0.1, "a trailing blank stops the reading"},
        {"1e5 ", 1e5, "a blank after the exponent"},
        {"   ", 0, "blanks alone: nothing read"},
        {"\t1.5", 0, "only the space counts as a blank"},
        {"1.5\t", 1.5, "a tab after the number stops the reading"},
        {"1.5\n", 1.5, "so does a line feed"},
        {"\v2", 0, "a vertical tab is no blank"},
        {"- 5", 0, "a blank after the sign does not fit"},
        // Texts without digits.
        {"", 0, "empty field"},
        {"abc", 0, "letters"},
        {"-", 0, "a sign alone, as when typing -1"},
        {"+", 0, "a plus sign alone"},
        {".", 0, "a lone point counts as 0"},
        {"e5", 0, "an exponent without mantissa digits gives 0"},
        {"inf", 0, "no words for infinity"},
        {"nan", 0, "nor for not-a-number"},
        // Characters that stop the reading.
        {"0,5", 0.5, "a comma is the decimal point as much as a point"},
        {"2,5", 2.5, "decimals after a comma"},
        {",5", 0.5, "no digit before the comma"},
        {"1,5e-3", 0.0015, "a comma and an exponent"},
        {"1,5,3", 1.5, "a second comma ends the number"},
        {"1.5,3", 1.5, "a comma after a point ends it"},
        {"1,5.3", 1.5, "and so does a point after a comma"},
        {"1,000", 1, "a thousands separator is read as the decimal comma"},
        {"1,000,000", 1, "and only its first"},
        {"0.1x", 0.1, "a letter after the number"},
        {"-3x", -3, "the sign read before the stop counts"},
        {"1.5e2x", 150, "a complete exponent before the stop counts"},
        {"1e4x", 10000, "an exponent before a letter"},
        {"1e5x", 1e5, "an exponent before a letter"},
        {"1e5.0", 1e5, "a point after the exponent"},
        {"1e5e", 1e5, "a second exponent"},
        {"1e+", 1, "an exponent with only a sign counts as none"},
        {"-1e-", -1, "also after a negative mantissa"},
        {"12.5e", 12.5, "an exponent letter at the end"},
        {"12.5Ex", 12.5, "an exponent letter before a misfit"},
        {"1.2.3", 1.2, "a second point does not fit"},
        {"-2.5e-1 W", -0.25, "a unit after a blank"},
        {"0x10", 0, "no hexadecimal"},
        {"5\xC3\xA4", 5, "non-ASCII bytes do not fit"},
        {"\xEF\xBC\x95", 0, "a full-width digit is no digit"},
        {"\xC2\xA0"
         "1.5",
         0, "a no-break space is no blank"},
        {"1\xC2\xB7"
         "5",
         1, "a middle dot is no point"},
        {"\xFF\x80", 0, "bytes that are no UTF-8"},
        {"1\0"
         "5"s,
         1, "a zero byte inside the text does not fit either"},
        // Signed zeros.
        {"-0", -0.0, "minus zero stays negative"},
        {"-0x", -0.0, "also before a misfit"},
        {"-x", 0.0, "but a sign without digits is no number"},
        {"-1e-400", -0.0, "a negative number too small for a double"},
        // Rounding to the nearest double.
        {"0.3", 0.3, "not exact in binary"},
        {"1e23", 1e23, "a power of ten that is not exact in binary"},
        {"8.57", 8.57, "a band's wavelength"},
        {"0.693", 0.693, "another band's wavelength"},
        {"2.2250738585072011e-308", std::nextafter(kDoubleMin, 0.0), "largest subnormal"},
        {"2.2250738585072012e-308", kDoubleMin, "smallest normal"},
        {"9007199254740993", 9007199254740992.0, "halfway: to the even neighbour, down"},
        {"9007199254740995", 9007199254740996.0, "halfway: to the even neighbour, up"},
        {"9007199254740993.00000000000000000000000001", 9007199254740994.0, "past halfway"},
        {"1.7976931348623157e308", kDoubleMax, "the largest double"},
        {"1.7976931348623158e308", kDoubleMax, "above the largest double, still rounds down"},
        {"-1.7976931348623158e308", -kDoubleMax, "and so does its negative"},
        {"1e308", 1e308, "near the top of the range"},
        {"4.9e-324", kDenormMin, "the smallest subnormal"},
        {"2.5e-324", kDenormMin, "just over half the smallest subnormal"},
        {"2.4e-324", 0.0, "just under half: zero"},
        {"1e-400", 0.0, "far below the range: zero"},
        {"123456789012345678901234567890", 123456789012345678901234567890.0, "thirty digits"},
    };
    for (const NotedCase& c : cases) {
        SCOPED_TRACE(c.note);
        expectValue(c.text, c.value);
    }
}

// Whether the reading takes the whole text: what a strict reader (the map tool) accepts.
TEST(TextToNumber, AWholeTextIsOneTheReadingTakesToItsEnd) {
    const Case whole[] = {{"0.1", 0.1}, {"  -2.5e-3", -0.0025}, {"+5", 5},       {".5", 0.5},
                          {"5.", 5},    {"0,5", 0.5},           {"-2,5e1", -25}, {"1E+2", 100},
                          {"-0", -0.0}};
    for (const Case& c : whole) {
        const auto value = tamvela::wholeTextToNumber(c.text);
        ASSERT_TRUE(value.has_value()) << printable(c.text);
        EXPECT_EQ(*value, c.value) << printable(c.text);
    }
    for (const char* text : {"", " ", "-", ".", "e5", "0.1 ", "0,5,", "1e", "1e+", "2.5e-", "1e5x",
                             "100mW", "1.2.3", "1e400x"}) {
        EXPECT_FALSE(tamvela::wholeTextToNumber(text).has_value()) << printable(text);
    }
    EXPECT_THAT([] { tamvela::wholeTextToNumber("1e400"); },
                ThrowsMessage<Error>(StrEq(tamvela::kOverflowMessage)));
}

// The leading number of a text with a unit after it, shifted by a power of ten and rounded once.
TEST(TextToNumber, TheLeadingNumberAndWhereItEnds) {
    struct ShiftCase {
        std::string text;
        int powerOfTen;
        double value;
        std::size_t end;
        bool anyDigit;
    };
    const ShiftCase cases[] = {
        {"100mW", -3, 0.1, 3, true},    {" 0,3 mW", -3, 0.0003, 4, true},
        {"2.15 dBi", 0, 2.15, 4, true}, {"mW", -3, 0, 0, false},
        {"-1e2x", 1, -1000, 4, true},   {"", 0, 0, 0, false},
    };
    for (const ShiftCase& c : cases) {
        const tamvela::LeadingNumber got = tamvela::readLeadingNumber(c.text, c.powerOfTen);
        EXPECT_EQ(got.value, c.value) << printable(c.text);
        EXPECT_EQ(got.end, c.end) << printable(c.text);
        EXPECT_EQ(got.anyDigit, c.anyDigit) << printable(c.text);
    }
}

TEST(TextToNumber, ValuesBeyondTheRangeOfADoubleOverflow) {
    const std::string fourHundredDigits(400, '7');
    const std::string texts[] = {
        "1e400",
        "-1e400",
        "1e309",
        "0.1e310",
        "1.7976931348623159e308", // past halfway to 2^1024
        fourHundredDigits,
        fourHundredDigits + "x", // the number read before the stop is already too large
        "1e400x",
        fourHundredDigits + ".5e",
        "-" + fourHundredDigits + "x",
        "1e123456789012345678901234567890",
    };
    for (const std::string& text : texts) {
        expectOverflow(text);
    }
}

TEST(TextToNumber, LongTexts) {
    const std::string zeros(99'998, '0');
    const Case cases[] = {
        {"1." + zeros + "0", 1},
        {"0." + zeros + "1", 0}, // 1e-99999 underflows to 0
        {"1" + zeros + "0e-99999", 1},
        {"0." + std::string(100'000, '3'), 1.0 / 3},
        {"9007199254740993." + zeros.substr(16) + "1", 9007199254740994.0},
        {"9007199254740993." + zeros.substr(16) + "0", 9007199254740992.0},
        {std::string(100'000, '0') + "x", 0},
        {"1e000000000000000000000000000002", 100}, // 30-digit exponents
        {"1e-000000000000000000000000000002", 0.01},
        {"1e-123456789012345678901234567890", 0},
        {"-1e-123456789012345678901234567890", -0.0},
        {"0e123456789012345678901234567890", 0},
        {"0." + std::string(500, '0') + "1e501", 1},
        // "1"s: GCC 12 warns wrongly (-Wrestrict) on a character pointer plus a temporary string.
        {"1"s + std::string(400, '0') + "e-400", 1},
    };
    for (const Case& c : cases) {
        expectValue(c.text, c.value);
    }
    expectOverflow("1" + zeros + "0");  // 100,000 digits
    expectOverflow("1" + zeros + "0x"); // and as the number read from a malformed text
}

// Restores the numeric locale a test changed.
class NumericLocale {
public:
    NumericLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {}
    ~NumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;

    bool set(const char* name) { return std::setlocale(LC_NUMERIC, name) != nullptr; }

private:
    std::string saved_;
};

TEST(TextToNumber, BothSeparatorsReadTheSameInAGermanLocale) {
    NumericLocale locale;
    bool german = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro", "de_AT.UTF-8"}) {
        if (locale.set(name)) {
            german = true;
            break;
        }
    }
    if (!german) {
        GTEST_SKIP() << "no German locale is installed on this machine (see locale -a), so "
                        "the conversion cannot be run under one";
    }
    const Case cases[] = {
        {"0,5", 0.5},    {"2,5", 2.5},      {"0.1", 0.1},
        {"1.5e3", 1500}, {" -2.75", -2.75}, {"1.000,5", 1},
    };
    for (const Case& c : cases) {
        expectValue(c.text, c.value);
    }
}

// Reads a text by the conversion's rules, as plainly as possible: whether the whole text
// fits, whether any mantissa digit was read, and the number read before the reading stopped
// (sign, mantissa and an exponent only if it is complete).
struct Reading {
    bool fits;
    bool anyDigit;
    std::string number;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

Reading readByTheRules(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') {
        ++i;
    }
    std::string number;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        number += t[i++];
    }
    bool anyDigit = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (isDigit(t[i])) {
            anyDigit = true;
        } else if ((t[i] == '.' || t[i] == ',') && !point) {
            point = true;
        } else {
            break;
        }
        number += t[i] == ',' ? '.' : t[i];
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
            ++j;
        }
        if (j < t.size() && isDigit(t[j])) {
            while (j < t.size() && isDigit(t[j])) {
                ++j;
            }
            number += t.substr(i, j - i);
            i = j;
        }
    }
    return {i == t.size(), anyDigit, number};
}

// The C library's reading of a decimal text in the "C" locale, which the test runs under.
Outcome strtodOutcome(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    EXPECT_EQ(end, text.c_str() + text.size()) << printable(text);
    if (errno == ERANGE && std::isinf(value)) {
        return {std::nullopt, tamvela::kOverflowMessage};
    }
    return {value, {}};
}

// What the conversion must give for any text, by the reading above and the C library.
Outcome expectedFor(const std::string& text) {
    const Reading reading = readByTheRules(text);
    if (!reading.anyDigit) {
        return {0.0, {}}; // no mantissa digit: 0, whatever sign and exponent say
    }
    return strtodOutcome(reading.number);
}

std::string randomDigits(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += static_cast<char>('0' + digit(rng));
    }
    return out;
}

// Blanks, a sign, digits with an optional point, an optional exponent of a few (now and
// then thirty) digits: the shapes the rules accept.
std::string wellFormedText(std::mt19937& rng) {
    const auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
    const auto upTo = [&rng](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
    std::string text(static_cast<std::size_t>(upTo(2)), ' ');
    if (chance(0.5)) {
        text += chance(0.5) ? '-' : '+';
    }
    std::string body = randomDigits(rng, chance(0.2) ? upTo(3) : upTo(25));
    if (chance(0.6)) {
        body += (chance(0.7) ? '.' : ',') + randomDigits(rng, upTo(25));
    }
    if (chance(0.6)) {
        body += chance(0.5) ? 'e' : 'E';
        if (chance(0.6)) {
            body += chance(0.5) ? '-' : '+';
        }
        body += randomDigits(rng, chance(0.05) ? 30 : 1 + upTo(3));
    }
    // A text that ends after its blanks or its sign does not fit.
    return text + (body.empty() ? randomDigits(rng, 1) : body);
}

TEST(TextToNumber, WellFormedTextsReadLikeTheCLibrary) {
    NumericLocale locale;
    ASSERT_TRUE(locale.set("C"));
    std::mt19937 rng(4711);
    for (int i = 0; i < 4000; ++i) {
        const std::string text = wellFormedText(rng);
        ASSERT_TRUE(readByTheRules(text).fits) << printable(text);
        const Outcome expected = expectedFor(text);
        if (expected.value) {
            if (!readByTheRules(text).anyDigit) {
                const Outcome got = convert(text);
                ASSERT_TRUE(got.value.has_value()) << printable(text);
                EXPECT_EQ(*got.value, 0.0) << printable(text);
            } else {
                expectValue(text, *expected.value);
            }
        } else {
            expectOverflow(text);
        }
    }
}

// Well-formed texts with a character put in, the end cut off, or more appended: whatever
// does not fit stops the reading, and the number read so far is the value.
TEST(TextToNumber, MalformedTextsGiveTheNumberReadSoFar) {
    NumericLocale locale;
    ASSERT_TRUE(locale.set("C"));
    const std::string misfits = ",x .eE+-_/\t\xC3\xA4\x80"s + '\0';
    std::mt19937 rng(815);
    int malformed = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string text = wellFormedText(rng);
        const auto anywhere = [&rng](std::size_t size) {
            return std::uniform_int_distribution<std::size_t>(0, size)(rng);
        };
        const char misfit = misfits[anywhere(misfits.size() - 1)];
        switch (i % 3) {
        case 0:
            text.insert(anywhere(text.size()), 1, misfit);
            break;
        case 1:
            text.resize(anywhere(text.size()));
            break;
        default:
            text += misfit + wellFormedText(rng);
            break;
        }
        const Outcome expected = expectedFor(text);
        if (!readByTheRules(text).fits) {
            ++malformed;
        }
        if (expected.value) {
            const Outcome got = convert(text);
            ASSERT_TRUE(got.value.has_value()) << printable(text) << " raised " << got.error;
            EXPECT_EQ(*got.value, *expected.value) << printable(text);
        } else {
            expectOverflow(text);
        }
    }
    EXPECT_GT(malformed, 2000) << "the mutations should mostly break the texts";
}

} // namespace
