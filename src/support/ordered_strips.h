#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace tamvela {

// Runs produce(k) for every strip k in [0, count) on up to `threads` threads and hands each
// result to consume(k, result) in strip order, one at a time, on whichever thread is free. A
// file is written this way as fast as its strips can be made on every core, while only a few
// strips are held: a thread waits rather than run more than a few strips ahead of the one
// to be consumed next.
//
// consume returns false to stop the run (a file that can no longer be written); the strips
// not yet consumed are then dropped. An exception from produce stops the run too and, the
// one of the lowest strip that failed, is raised again once every thread has stopped. With
// one thread, or where the system refuses threads, the caller's thread does it all, strip by
// strip. Returns whether every strip was consumed.
template <class Result, class Produce, class Consume>
bool forStripsInOrder(int count, unsigned threads, Produce produce, Consume consume) {
    const auto index = [](int strip) { return static_cast<std::size_t>(strip); };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<Result>> ready(index(count));
    int nextToProduce = 0;
    int nextToConsume = 0;
    bool consuming = false;
    bool stopped = false;
    int failedStrip = count;
    std::exception_ptr error;
    const int ahead = static_cast<int>(threads) + 2;

    // With the lock held: consumes the strips that are ready in order, unless another thread
    // is already doing so; the lock is let go while a strip is consumed.
    const auto consumeReady = [&](std::unique_lock<std::mutex>& lock) {
        while (!consuming && !stopped && nextToConsume < count && ready[index(nextToConsume)]) {
            const int strip = nextToConsume;
            Result result = std::move(*ready[index(strip)]);
            ready[index(strip)].reset();
            consuming = true;
            lock.unlock();
            bool kept = false;
            std::exception_ptr consumeError;
            try {
                kept = consume(strip, std::move(result));
            } catch (...) {
                consumeError = std::current_exception();
            }
            lock.lock();
            consuming = false;
            ++nextToConsume;
            if (consumeError && strip < failedStrip) {
                failedStrip = strip;
                error = consumeError;
            }
            if (!kept) {
                stopped = true;
            }
            changed.notify_all();
        }
    };

    const auto worker = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] {
                return stopped || nextToProduce >= count || nextToProduce < nextToConsume + ahead;
            });
            if (stopped || nextToProduce >= count) {
                return;
            }
            const int strip = nextToProduce++;
            lock.unlock();
            // Every error, std::bad_alloc too, is carried to the caller's thread: one left to
            // escape a thread would end the process.
            std::optional<Result> result;
            std::exception_ptr produceError;
            try {
                result.emplace(produce(strip));
            } catch (...) {
                produceError = std::current_exception();
            }
            lock.lock();
            if (produceError) {
                if (strip < failedStrip) {
                    failedStrip = strip;
                    error = produceError;
                }
                stopped = true;
                changed.notify_all();
                return;
            }
            ready[index(strip)] = std::move(result);
            consumeReady(lock);
        }
    };

    std::vector<std::thread> pool;
    try {
        for (unsigned t = 1; t < threads && t < static_cast<unsigned>(count); ++t) {
            pool.emplace_back(worker);
        }
    } catch (const std::system_error&) {
        // The system refused another thread: the threads that did start take its strips.
    }
    worker();
    for (auto& thread : pool) {
        thread.join();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return nextToConsume == count && !stopped;
}

} // namespace tamvela
