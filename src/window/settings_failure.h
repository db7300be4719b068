#pragma once

#include <QString>

namespace tamvela {

class Error;
struct Scenario;

// Why the settings cannot be evaluated, and which of the fields' values is the cause.
struct SettingsFailure {
    bool power = false;
    bool gain = false;
    QString cause; // one German line; empty where no setting can be named
};

// The cause of the model's error for the settings: the field whose value makes the voltage
// undefined, or both where their product is too large to show.
SettingsFailure explainSettingsFailure(const Error& error, const Scenario& scenario);

// A field's text beyond a double's range, quoted short: "Leistung 1e400: zu groß."
QString textTooLarge(const QString& what, const QString& text);

} // namespace tamvela
