#include "window/settings_failure.h"

#include "model/error.h"
#include "model/scenario.h"

#include <charconv>
#include <string_view>

namespace tamvela {

namespace {

// A field's text quoted in an error is cut to this many characters.
constexpr qsizetype kQuotedTextLength = 40;

// The shortest text that reads back as the same double, "." as the point: 0.1, -1, 1e+300.
QString shortNumber(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

QString quoted(const QString& text) {
    return text.size() <= kQuotedTextLength ? text : text.left(kQuotedTextLength) + QChar(0x2026);
}

} // namespace

SettingsFailure explainSettingsFailure(const Error& error, const Scenario& scenario) {
    const std::string_view message = error.what();
    const Scenario& s = scenario;
    const QString power = QStringLiteral("Leistung %1 W").arg(shortNumber(s.P));
    const QString gain = QStringLiteral("Gewinn %1").arg(shortNumber(s.Gt));
    if (message == kInvalidOperationMessage) {
        // The voltage is the square root of power times gain: only one of them negative fails.
        if ((s.P < 0) != (s.Gt < 0) && s.P != 0 && s.Gt != 0) {
            if (s.P < 0) {
                return {true, false,
                        power + QStringLiteral(": die Leistung muss 0 oder mehr sein.")};
            }
            return {false, true, gain + QStringLiteral(": der Gewinn muss 0 oder mehr sein.")};
        }
        return {true, true,
                power + QStringLiteral(", ") + gain +
                    QStringLiteral(": die Spannung ist zu hoch, um sie zu zeigen.")};
    }
    if (message == kOverflowMessage) {
        return {true, true,
                power + QStringLiteral(", ") + gain +
                    QStringLiteral(": die Spannung übersteigt jede Zahl.")};
    }
    return {};
}

QString textTooLarge(const QString& what, const QString& text) {
    return QStringLiteral("%1 %2: zu groß.").arg(what, quoted(text));
}

} // namespace tamvela
