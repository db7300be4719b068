/*
 * Keeps one terminal line up to date during a long run. A stage begins with its amount of work,
 * threads add the units they finish, and a thread that gets the mutex redraws the line if enough
 * time has passed. start must come before advance, as it sets the total and the times the drawing
 * is measured against. finish erases the line and sets the total to zero, which silences later
 * reports until the next start.
 */
#include "tools/progress_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace tamvela {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kQuietStart = std::chrono::milliseconds(1000);
constexpr auto kLongestQuietStart = std::chrono::milliseconds(60000);
constexpr auto kInterval = std::chrono::milliseconds(200);

// "0:12", "1:05:00".
std::string clockText(std::int64_t seconds) {
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(
            text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
            static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    }
    return text;
}

} // namespace

std::chrono::milliseconds ProgressLine::quietStartFromEnvironment() {
    const char* const text = std::getenv("TAMVELA_PROGRESS_DELAY_MS");
    if (text == nullptr) {
        return kQuietStart;
    }
    long long milliseconds = -1;
    const char* const end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, milliseconds);
    // The whole text must be the number. "500ms" parses as 500 but leaves rest at the "m", and
    // from_chars takes neither a leading blank nor a plus sign, so " 500" and "+500" also give the
    // usual delay.
    if (error != std::errc() || rest != end || milliseconds < 0 ||
        milliseconds > kLongestQuietStart.count()) {
        return kQuietStart; // not a delay this program takes: the usual one
    }
    return std::chrono::milliseconds(milliseconds);
}

// A line that shows at once is rewritten at every report, so that even a short run shows it.
ProgressLine::ProgressLine(std::ostream& terminal, bool on, std::chrono::milliseconds quietStart)
    : terminal_(terminal), on_(on), quietStart_(quietStart),
      interval_(std::min(quietStart, std::chrono::milliseconds(kInterval))) {}

ProgressLine::~ProgressLine() {
    finish();
}

void ProgressLine::start(std::string what, std::int64_t total) {
    if (!on_) {
        return;
    }
    const std::lock_guard lock(mutex_);
    what_ = std::move(what);
    total_ = total;
    done_ = 0;
    started_ = Clock::now();
    shown_ = started_;
}

void ProgressLine::advance(std::int64_t units) {
    if (!on_) {
        return;
    }
    // Counted before the lock is tried, so the units of a thread that does not draw still enter
    // the total and appear in a later redraw.
    const std::int64_t done = done_ += units;
    // A thread that finds another one showing the line leaves it to that one.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (lock.owns_lock()) {
        show(done);
    }
}

// The caller holds mutex_, which guards the times, the total and visible_. The time left assumes
// the pace so far: 50 of 200 units after 6 s give part 0.25 and 6 * 0.75 / 0.25 = 18 s, shown as
// "25 %, 0:18 left".
void ProgressLine::show(std::int64_t done) {
    const auto now = Clock::now();
    // The test of total_ also keeps the division below from a zero total.
    if (now - started_ < quietStart_ || now - shown_ < interval_ || total_ <= 0) {
        return;
    }
    shown_ = now;
    const double part = static_cast<double>(done) / static_cast<double>(total_);
    const double elapsed = std::chrono::duration<double>(now - started_).count();
    const auto left =
        part > 0 ? static_cast<std::int64_t>(elapsed * (1 - part) / part + 0.5) : std::int64_t{0};
    // Carriage return, the line, and an erase to its end: the line is rewritten in place.
    terminal_ << '\r' << what_ << ": " << static_cast<int>(part * 100) << " %, "
              << (part > 0 ? clockText(left) + " left" : std::string("starting")) << "\x1B[K"
              << std::flush;
    visible_ = true;
}

void ProgressLine::finish() {
    if (!on_) {
        return;
    }
    const std::lock_guard lock(mutex_);
    // Erases only a line that was drawn, so a short run leaves no escape codes in the output and a
    // second call, such as the destructor's, writes nothing.
    if (visible_) {
        terminal_ << "\r\x1B[K" << std::flush;
        visible_ = false;
    }
    total_ = 0;
}

} // namespace tamvela
