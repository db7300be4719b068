/*
 * Drops unwanted characters from a string in one pass and escapes what is left for XML.
 */
#include "safe_text.h"

namespace tamvela {

QString withoutControlCharacters(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1));
            // A pair is judged as one code point and kept or dropped whole; U+1FFFE goes, for
            // example.
            if (!QChar::isNonCharacter(code)) {
                kept += c;
                kept += text.at(i + 1);
            }
            ++i;
            continue;
        }
        // What is still a surrogate here has no partner.
        if (c.isSurrogate() || c.category() == QChar::Other_Control || c.isNonCharacter()) {
            continue;
        }
        kept += c;
    }
    return kept;
}

QString escapedXml(const QString& text) {
    return withoutControlCharacters(text).toHtmlEscaped();
}

} // namespace tamvela
