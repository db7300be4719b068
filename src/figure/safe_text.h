#pragma once

#include <QString>

namespace tamvela {

// text without the characters no XML document may hold and that no reader shows: control
// characters (tab and line breaks too), non-characters such as U+FFFE, and lone surrogates.
QString withoutControlCharacters(const QString& text);

// text as XML character data: control characters dropped as above and "&", "<", ">", '"'
// written as references, so that no text can end an element or add one.
QString escapedXml(const QString& text);

} // namespace tamvela
