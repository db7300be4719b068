/*
 * Compares the German and English texts for a few errno values with fixed strings and with the C
 * library's own wording, then checks the fallback for a number without a German entry.
 */
#include "model/system_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace {

using namespace tamvela;

// German whatever the locale, English as the C library words it, and a number the table
// lacks still named.
TEST(SystemErrorText, BothLanguagesUnderTheCLocale) {
    // The wording of strerror follows the locale, so the English literal below holds only with
    // this set first.
    std::setlocale(LC_ALL, "C");
    struct Case {
        int errorNumber;
        const char* german;
    };
    const Case cases[] = {
        {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
        {EACCES, "Keine Berechtigung"},
        {ENOSPC, "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"},
        {EROFS, "Das Dateisystem ist nur lesbar"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(systemErrorText(c.errorNumber, Language::german), c.german);
        EXPECT_EQ(systemErrorText(c.errorNumber, Language::english), std::strerror(c.errorNumber));
    }
    EXPECT_EQ(systemErrorText(ENOENT, Language::english), "No such file or directory");
    const std::string unknown = systemErrorText(EHWPOISON, Language::german);
    // Searching from position 0 backwards can match only at the start, so this is a prefix test.
    EXPECT_EQ(unknown.rfind("Systemfehler " + std::to_string(EHWPOISON) + " (", 0), 0U) << unknown;
}

} // namespace
