#pragma once

#include "language.h"

#include <string>

namespace tamvela {

// The system's reason for a failed file operation (an errno value) in language: English as the
// C library words it ("No such file or directory"), German from the program's own table
// ("Datei oder Verzeichnis nicht gefunden"), whatever locale the process runs in; a number the
// table lacks is given with the library's words and its number.
std::string systemErrorText(int errorNumber, Language language);

} // namespace tamvela
