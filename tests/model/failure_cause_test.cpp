#include "model/failure_cause.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tamvela;

// Each kind has its text in both languages, and the window's German one is the message the
// error carries; a described error keeps its own message in both.
TEST(ErrorKinds, EachKindHasAGermanAndAnEnglishText) {
    struct Case {
        ErrorKind kind;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {ErrorKind::invalidOperation, "Ungültige Gleitkommaoperation",
         "invalid floating-point operation"},
        {ErrorKind::divisionByZero, "Gleitkommadivision durch Null",
         "floating-point division by zero"},
        {ErrorKind::overflow, "Gleitkommaüberlauf", "floating-point overflow"},
    };
    for (const Case& c : cases) {
        const Error error(c.kind);
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_STREQ(error.what(), c.german);
        EXPECT_EQ(errorText(error, Language::german), c.german);
        EXPECT_EQ(errorText(error, Language::english), c.english);
    }
    const Error described("Die Karte ist noch nicht gezeichnet");
    EXPECT_EQ(described.kind(), ErrorKind::described);
    EXPECT_EQ(errorText(described, Language::english), "Die Karte ist noch nicht gezeichnet");
}

// The one rule that names the setting behind a failure: the square root of power times gain
// fails where just one of them is negative; otherwise an invalid operation is a voltage too
// high to colour, an overflow one beyond any number.
TEST(ErrorKinds, TheCauseOfAFailedSettingIsNamedOnce) {
    struct Case {
        ErrorKind kind;
        double power;
        double gain;
        FailureCause cause;
        bool inPower;
        bool inGain;
        const char* english;
    };
    const Case cases[] = {
        {ErrorKind::invalidOperation, -1, 0.3, FailureCause::negativePower, true, false,
         "the power is negative"},
        {ErrorKind::invalidOperation, 1, -0.3, FailureCause::negativeGain, false, true,
         "the gain is negative"},
        {ErrorKind::invalidOperation, -1, -0.3, FailureCause::tooHighToShow, true, true,
         "a voltage too high for the map's colours"},
        {ErrorKind::invalidOperation, 0, -0.3, FailureCause::tooHighToShow, true, true,
         "a voltage too high for the map's colours"},
        {ErrorKind::overflow, 1e300, 1e300, FailureCause::beyondAnyNumber, true, true,
         "the power and gain give a voltage beyond any number"},
        {ErrorKind::divisionByZero, 1, 1, FailureCause::none, false, false, ""},
        {ErrorKind::described, -1, 1, FailureCause::none, false, false, ""},
    };
    for (const Case& c : cases) {
        Scenario s;
        s.P = c.power;
        s.Gt = c.gain;
        const Error error = c.kind == ErrorKind::described ? Error("anything") : Error(c.kind);
        const FailureCause cause = failureCause(error, s);
        EXPECT_EQ(cause, c.cause) << c.english;
        EXPECT_EQ(causeInPower(cause), c.inPower) << c.english;
        EXPECT_EQ(causeInGain(cause), c.inGain) << c.english;
        EXPECT_EQ(causeText(cause, Language::english), c.english);
        EXPECT_EQ(causeText(cause, Language::german).empty(), cause == FailureCause::none);
    }
    EXPECT_EQ(causeText(FailureCause::negativePower, Language::german),
              "die Leistung muss 0 oder mehr sein");
}

} // namespace
