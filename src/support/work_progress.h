#pragma once

#include <cstdint>
#include <string>

namespace tamvela {

// Where a long piece of work says how far it is: a stage of a total number of units, named
// what ("map", "figure"), its units as they are done, from any thread, and the stage's end.
class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    virtual void start(std::string what, std::int64_t total) = 0;
    virtual void advance(std::int64_t units) = 0;
    virtual void finish() = 0;
};

} // namespace tamvela
