#pragma once

#include "window/widgets/field_marking.h"
#include "window/settings_failure.h"

#include <QString>

#include <optional>

namespace tamvela {

struct Scenario;

// Why the settings as they stand cannot be evaluated, and what the user has been told of it:
// the model's failure for the values it was evaluated with, a field's text beyond a double's
// range, and what a field's text was read as where not whole. The fields' marks are made from
// it for the values the fields hold now, never for a value typed over since.
class FailureState {
public:
    enum class Field { Power, Gain };

    // Whether the map shown cannot be that of the settings: the map is then greyed and the
    // readout shows no voltage.
    bool failed() const;

    // The model failed for scenario; cleared by the next complete map.
    void setEvaluationFailure(const SettingsFailure& failure, const Scenario& scenario);
    void clearEvaluationFailure() { evaluation_.reset(); }
    const std::optional<SettingsFailure>& evaluationFailure() const { return evaluation_; }

    // A field's text that no number reads: the reading's message and why in the user's terms
    // (both empty: it reads again); and what a readable text was read as where not whole
    // (empty: all of it).
    void setTextFailure(Field field, const QString& message, const QString& failure);
    void setMisread(Field field, const QString& misread);

    // A failure as its box tells it: the message and its cause.
    struct Notice {
        QString message;
        QString cause;
    };
    // The first field whose text no number reads, as its box tells it.
    std::optional<Notice> textFailureNotice() const;

    // The field's marks for the value it holds now (scenario's power or gain).
    FieldMarks marks(Field field, const Scenario& scenario) const;

    // Whether a failure of this cause is news: true once per cause, until the settings
    // evaluate again (forgetAnnouncements), so that other changes while it lasts bring no box.
    bool announceOnce(const QString& cause);
    void forgetAnnouncements() { announced_.clear(); }

private:
    struct FieldFailure {
        QString message; // the reading's own, "Gleitkommaüberlauf"
        QString text;    // the text beyond a double's range, why
        QString misread; // "gelesen als 100 W"
    };
    const FieldFailure& of(Field field) const { return field == Field::Power ? power_ : gain_; }
    FieldFailure& of(Field field) { return field == Field::Power ? power_ : gain_; }

    std::optional<SettingsFailure> evaluation_;
    double failedPower_ = 0; // the values the model failed with
    double failedGain_ = 0;
    FieldFailure power_;
    FieldFailure gain_;
    QString announced_;
};

} // namespace tamvela
