#include "model/error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>

namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The window shows what these raise to the user, word for word, and catches any standard
// exception to do so.
TEST(Error, EachArithmeticFaultRaisesTheTextTheUserSees) {
    struct Case {
        void (*raise)();
        const char* shown;
    };
    const Case cases[] = {
        {tamvela::throwInvalidOperation, "Ungültige Gleitkommaoperation"},
        {tamvela::throwDivisionByZero, "Gleitkommadivision durch Null"},
        {tamvela::throwOverflow, "Gleitkommaüberlauf"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(c.raise, ThrowsMessage<tamvela::Error>(StrEq(c.shown)));
        EXPECT_THAT(c.raise, ThrowsMessage<std::exception>(StrEq(c.shown)));
    }
}

} // namespace
