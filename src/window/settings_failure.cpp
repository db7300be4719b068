/*
 * Turns an error of the model into flags for the fields at fault and one German line that quotes
 * their values, and words the message for a number that is too large.
 */
#include "window/settings_failure.h"

#include "model/error.h"
#include "model/failure_cause.h"
#include "model/scenario.h"
#include "model/units.h"

#include <QStringList>

namespace tamvela {

namespace {

// A field's text quoted in an error is cut to this many characters.
constexpr qsizetype kQuotedTextLength = 40;

QString shortNumber(double value) {
    return QString::fromStdString(shortestNumberText(value));
}

QString quoted(const QString& text) {
    // The ellipsis comes on top of the limit: 45 characters become the first 40 and "…", while
    // exactly 40 stay whole.
    return text.size() <= kQuotedTextLength ? text : text.left(kQuotedTextLength) + QChar(0x2026);
}

} // namespace

SettingsFailure explainSettingsFailure(const Error& error, const Scenario& scenario) {
    const FailureCause cause = failureCause(error, scenario);
    if (cause == FailureCause::none) {
        // Both flags false and an empty text tell the caller that no field is to blame.
        return {};
    }
    const bool power = causeInPower(cause);
    const bool gain = causeInGain(cause);
    QStringList named;
    if (power) {
        named << QStringLiteral("Leistung %1 W").arg(shortNumber(scenario.P));
    }
    if (gain) {
        named << QStringLiteral("Gewinn %1").arg(shortNumber(scenario.Gt));
    }
    const std::string_view why = causeText(cause, Language::german);
    // With power 5 and gain 2 both at fault, the line starts "Leistung 5 W, Gewinn 2: ". The
    // reason is passed with its length, since a string_view need not end in a null character.
    return {power, gain,
            named.join(QStringLiteral(", ")) + QStringLiteral(": ") +
                QString::fromUtf8(why.data(), static_cast<qsizetype>(why.size())) +
                QLatin1Char('.')};
}

QString textTooLarge(const QString& what, const QString& text) {
    return QStringLiteral("%1 %2: zu groß.").arg(what, quoted(text));
}

} // namespace tamvela
