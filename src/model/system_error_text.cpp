/*
 * Words an errno value in the requested language. German comes from a fixed table, searched by
 * number; English, and the part in parentheses for a number the table lacks, comes from strerror.
 */
#include "system_error_text.h"

#include <cerrno>
#include <cstring>

namespace tamvela {

namespace {

// One errno value with its German wording, a string literal that lives as long as the program.
struct GermanReason {
    int errorNumber;
    const char* text;
};

// The reasons a save meets, as a German desktop words them.
constexpr GermanReason kGermanReasons[] = {
    {EPERM, "Die Operation ist nicht erlaubt"},
    {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
    {EIO, "Ein-/Ausgabefehler"},
    {ENXIO, "Kein solches Gerät oder keine solche Adresse"},
    {EBADF, "Ungültiger Dateideskriptor"},
    {ENOMEM, "Nicht genügend Hauptspeicher verfügbar"},
    {EACCES, "Keine Berechtigung"},
    {EBUSY, "Das Gerät oder die Ressource ist belegt"},
    {EEXIST, "Die Datei existiert bereits"},
    {EXDEV, "Ungültiger Link über Gerätegrenzen hinweg"},
    {ENOTDIR, "Ist kein Verzeichnis"},
    {EISDIR, "Ist ein Verzeichnis"},
    {EINVAL, "Ungültiges Argument"},
    {EMFILE, "Zu viele offene Dateien"},
    {ETXTBSY, "Das Programm wird gerade ausgeführt"},
    {EFBIG, "Die Datei ist zu groß"},
    {ENOSPC, "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"},
    {ESPIPE, "Unzulässiger Suchvorgang"},
    {EROFS, "Das Dateisystem ist nur lesbar"},
    {EMLINK, "Zu viele Links"},
    {EPIPE, "Die Leitung ist unterbrochen"},
    {ENAMETOOLONG, "Der Dateiname ist zu lang"},
    {ELOOP, "Zu viele Ebenen aus symbolischen Links"},
    {EDQUOT, "Der Plattenplatz ist erschöpft (Kontingent überschritten)"},
    {EINTR, "Unterbrochener Systemaufruf"},
    {EAGAIN, "Die Ressource ist zur Zeit nicht verfügbar"},
    {ENODEV, "Kein passendes Gerät gefunden"},
    {EOPNOTSUPP, "Die Operation wird nicht unterstützt"},
    {ESTALE, "Veraltete Dateizugriffsnummer"},
};

} // namespace

std::string systemErrorText(int errorNumber, Language language) {
    if (language == Language::german) {
        // The entries need no order, because the scan compares them one by one and stops at the
        // first match.
        for (const GermanReason& reason : kGermanReasons) {
            if (reason.errorNumber == errorNumber) {
                return reason.text;
            }
        }
        // The number stays in the text, so the reason can still be looked up when its words are
        // not German.
        return "Systemfehler " + std::to_string(errorNumber) + " (" + std::strerror(errorNumber) +
               ")";
    }
    // A later strerror call may overwrite the text it points to, so it is copied into the returned
    // string here.
    return std::strerror(errorNumber);
}

} // namespace tamvela
