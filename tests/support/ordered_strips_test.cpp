#include "support/ordered_strips.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// An error of produce or of consume reaches the caller once every thread has stopped, and no
// strip after the failed one is consumed.
TEST(OrderedStrips, AnErrorOfProduceOrConsumeReachesTheCaller) {
    struct Case {
        const char* name;
        int produceFails; // the strip whose produce throws; -1 for none
        int consumeFails; // the strip whose consume throws; -1 for none
        const char* error;
        std::size_t consumedAtMost; // strips 0, 1, ... up to the failed one
    };
    const std::vector<Case> cases = {
        {"consume fails", -1, 6, "consume 6", 7},
        {"consume fails, a later produce would", 30, 3, "consume 3", 4},
        {"produce fails, a later consume would", 3, 30, "produce 3", 3},
    };
    for (const Case& c : cases) {
        for (const unsigned threads : {1u, 2u, 4u}) {
            std::vector<int> consumed;
            try {
                tamvela::forStripsInOrder<int>(
                    40, threads,
                    [&](int k) {
                        if (k == c.produceFails) {
                            throw std::runtime_error("produce " + std::to_string(k));
                        }
                        return k;
                    },
                    [&](int k, int&&) {
                        consumed.push_back(k);
                        if (k == c.consumeFails) {
                            throw std::runtime_error("consume " + std::to_string(k));
                        }
                        return true;
                    });
                ADD_FAILURE() << c.name << ", " << threads << " threads: no error raised";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), c.error) << c.name << ", " << threads << " threads";
            }
            EXPECT_LE(consumed.size(), c.consumedAtMost) << c.name << ", " << threads;
            for (std::size_t k = 0; k < consumed.size(); ++k) {
                EXPECT_EQ(consumed[k], static_cast<int>(k)) << c.name << ", " << threads;
            }
        }
    }
}

} // namespace
