#pragma once

#include "support/work_progress.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>

namespace tamvela {

// One line on a terminal that says how far a long run is and how long it has left, rewritten
// in place ("map: 42 %, 0:12 left"). Nothing is shown for a run that ends within its first
// second, nor at all when the line is off (standard error not a terminal, --quiet). Threads
// may report their work at the same time.
class ProgressLine : public WorkProgress {
public:
    // quietStart: how long a stage runs before the line first shows.
    ProgressLine(std::ostream& terminal, bool on,
                 std::chrono::milliseconds quietStart = quietStartFromEnvironment());
    ~ProgressLine() override;
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Begins a stage of total units of work, named what ("map", "grid").
    void start(std::string what, std::int64_t total) override;
    // Notes units more of the stage done.
    void advance(std::int64_t units) override;
    // Ends the stage and takes the line away.
    void finish() override;

    // One second, or the whole milliseconds TAMVELA_PROGRESS_DELAY_MS gives (0 to 60000): a
    // test or a script that wants to see the line need not make the program work for seconds.
    static std::chrono::milliseconds quietStartFromEnvironment();

private:
    void show(std::int64_t done);

    std::ostream& terminal_;
    const bool on_;
    const std::chrono::milliseconds quietStart_;
    const std::chrono::milliseconds interval_;
    std::string what_;
    std::int64_t total_ = 0;
    std::atomic<std::int64_t> done_{0};
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point shown_;
    bool visible_ = false;
    std::mutex mutex_;
};

} // namespace tamvela
