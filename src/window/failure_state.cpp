#include "window/failure_state.h"

#include "model/scenario.h"

namespace tamvela {

bool FailureState::failed() const {
    return evaluation_ || !power_.text.isEmpty() || !gain_.text.isEmpty();
}

void FailureState::setEvaluationFailure(const SettingsFailure& failure, const Scenario& scenario) {
    evaluation_ = failure;
    failedPower_ = scenario.P;
    failedGain_ = scenario.Gt;
}

void FailureState::setTextFailure(Field field, const QString& message, const QString& failure) {
    of(field).message = message;
    of(field).text = failure;
    if (!failure.isEmpty()) {
        of(field).misread.clear(); // nothing was read
    }
}

void FailureState::setMisread(Field field, const QString& misread) {
    of(field).misread = misread;
}

std::optional<FailureState::Notice> FailureState::textFailureNotice() const {
    for (const FieldFailure* field : {&power_, &gain_}) {
        if (!field->text.isEmpty()) {
            return Notice{field->message, field->text};
        }
    }
    return std::nullopt;
}

FieldMarks FailureState::marks(Field field, const Scenario& scenario) const {
    const FieldFailure& own = of(field);
    if (!own.text.isEmpty()) {
        return {own.misread, own.text};
    }
    QString cause;
    // The model's cause names the field only while both fields still hold the values it failed
    // with: a field typed over since is not the cause any more, nor the other field that only
    // failed together with it, whatever the map shows.
    // A field whose text no number reads holds no value at all, let alone the one that failed.
    const bool valuesAsFailed = power_.text.isEmpty() && gain_.text.isEmpty() &&
                                scenario.P == failedPower_ && scenario.Gt == failedGain_;
    if (evaluation_ && valuesAsFailed) {
        const bool named = field == Field::Power ? evaluation_->power : evaluation_->gain;
        if (named) {
            cause = evaluation_->cause;
        }
    }
    return {own.misread, cause};
}

bool FailureState::announceOnce(const QString& cause) {
    if (cause == announced_) {
        return false;
    }
    announced_ = cause;
    return true;
}

} // namespace tamvela
