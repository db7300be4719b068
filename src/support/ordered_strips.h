#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace tamvela {

namespace ordered_strips_detail {

// One run of forStripsInOrder: the strips' state, shared by its threads under one lock.
template <class Result, class Produce, class Consume> class StripRun {
public:
    StripRun(int count, unsigned threads, Produce& produce, Consume& consume)
        : count_(count), threads_(threads), ahead_(static_cast<int>(threads) + 2),
          produce_(produce), consume_(consume), ready_(index(count)), failedStrip_(count) {}

    // Works on the strips with up to threads_ threads, the caller's among them; whether every
    // strip was consumed. Raises the error of the lowest strip that failed.
    bool run() {
        std::vector<std::thread> pool;
        try {
            for (unsigned t = 1; t < threads_ && t < static_cast<unsigned>(count_); ++t) {
                pool.emplace_back([this] { work(); });
            }
        } catch (const std::system_error&) {
            // The system refused another thread: the threads that did start take its strips.
        }
        work();
        for (auto& thread : pool) {
            thread.join();
        }
        if (error_) {
            std::rethrow_exception(error_);
        }
        return nextToConsume_ == count_ && !stopped_;
    }

private:
    static std::size_t index(int strip) { return static_cast<std::size_t>(strip); }

    // One thread's part: produces strips one after another, and waits while the next would be
    // ahead_ or more past the one to be consumed next, until none is left or the run stops.
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] {
                return stopped_ || nextToProduce_ >= count_ ||
                       nextToProduce_ < nextToConsume_ + ahead_;
            });
            if (stopped_ || nextToProduce_ >= count_) {
                return;
            }
            const int strip = nextToProduce_++;
            lock.unlock();
            // Every error, std::bad_alloc too, is carried to the caller's thread: one left to
            // escape a thread would end the process.
            std::optional<Result> result;
            std::exception_ptr produceError;
            try {
                result.emplace(produce_(strip));
            } catch (...) {
                produceError = std::current_exception();
            }
            lock.lock();
            if (produceError) {
                keepError(strip, produceError);
                stopped_ = true;
                changed_.notify_all();
                return;
            }
            ready_[index(strip)] = std::move(result);
            consumeReady(lock);
        }
    }

    // With the lock held: consumes the strips that are ready in order, unless another thread
    // is already doing so; the lock is let go while a strip is consumed.
    void consumeReady(std::unique_lock<std::mutex>& lock) {
        while (!consuming_ && !stopped_ && nextToConsume_ < count_ &&
               ready_[index(nextToConsume_)]) {
            const int strip = nextToConsume_;
            Result result = std::move(*ready_[index(strip)]);
            ready_[index(strip)].reset();
            consuming_ = true;
            lock.unlock();
            bool kept = false;
            std::exception_ptr consumeError;
            try {
                kept = consume_(strip, std::move(result));
            } catch (...) {
                consumeError = std::current_exception();
            }
            lock.lock();
            consuming_ = false;
            ++nextToConsume_;
            if (consumeError) {
                keepError(strip, consumeError);
            }
            if (!kept) {
                stopped_ = true;
            }
            changed_.notify_all();
        }
    }

    // With the lock held: error becomes the run's error where its strip is the lowest that
    // failed so far, so that the error raised does not depend on which thread came first.
    void keepError(int strip, std::exception_ptr error) {
        if (strip < failedStrip_) {
            failedStrip_ = strip;
            error_ = std::move(error);
        }
    }

    const int count_;
    const unsigned threads_;
    const int ahead_;
    Produce& produce_;
    Consume& consume_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<Result>> ready_;
    int nextToProduce_ = 0;
    int nextToConsume_ = 0;
    bool consuming_ = false;
    bool stopped_ = false;
    int failedStrip_;
    std::exception_ptr error_;
};

} // namespace ordered_strips_detail

// Runs produce(k) for every strip k in [0, count) on up to `threads` threads and hands each
// result to consume(k, result) in strip order, one at a time, on whichever thread is free. A
// file is written this way as fast as its strips can be made on every core, while only a few
// strips are held: a thread waits rather than run more than a few strips ahead of the one
// to be consumed next.
//
// consume returns false to stop the run (a file that can no longer be written); the strips
// not yet consumed are then dropped. An exception from produce or consume stops the run too
// and, the one of the lowest strip that failed, is raised again once every thread has
// stopped. With one thread, or where the system refuses threads, the caller's thread does it
// all, strip by strip. Returns whether every strip was consumed.
template <class Result, class Produce, class Consume>
bool forStripsInOrder(int count, unsigned threads, Produce produce, Consume consume) {
    return ordered_strips_detail::StripRun<Result, Produce, Consume>(count, threads, produce,
                                                                     consume)
        .run();
}

} // namespace tamvela
