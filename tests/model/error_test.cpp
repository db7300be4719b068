#include "model/error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(Error, EachArithmeticFaultRaisesItsMessage) {
    struct Case {
        void (*raise)();
        const char* message;
    };
    const Case cases[] = {
        {tamvela::throwInvalidOperation, "Ungültige Gleitkommaoperation"},
        {tamvela::throwDivisionByZero, "Gleitkommadivision durch Null"},
        {tamvela::throwOverflow, "Gleitkommaüberlauf"},
    };
    for (const Case& c : cases) {
        try {
            c.raise();
            ADD_FAILURE() << "nothing raised for " << c.message;
        } catch (const tamvela::Error& e) {
            EXPECT_STREQ(e.what(), c.message);
            // The window shows any standard exception's text the same way.
            const std::runtime_error& standard = e;
            EXPECT_EQ(std::string(standard.what()), c.message);
        }
    }
    EXPECT_STREQ(tamvela::kInvalidOperationMessage, "Ungültige Gleitkommaoperation");
    EXPECT_STREQ(tamvela::kDivisionByZeroMessage, "Gleitkommadivision durch Null");
    EXPECT_STREQ(tamvela::kOverflowMessage, "Gleitkommaüberlauf");
}

} // namespace
