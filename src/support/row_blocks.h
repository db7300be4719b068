#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace tamvela {

// Hand-written rather than QtConcurrent, whose map passes on only QException as itself and
// gives up its pool's threads to the whole application.

// The threads worth starting for rows rows when requested were asked for (0: every core).
inline unsigned rowThreadCount(unsigned requested, int rows) {
    const unsigned n =
        requested != 0 ? requested : std::max(1u, std::thread::hardware_concurrency());
    return std::min(n, static_cast<unsigned>(std::max(rows, 1)));
}

// Runs work(firstRow, endRow) over all rows in small blocks, on up to `threads` threads. Each
// thread claims the next block when it is free, so a thread slowed by expensive rows or by
// other load on the machine never holds the others up. Every block is done exactly once,
// whichever thread does it, so the result does not depend on the threads. The first error
// (the one of the lowest block that failed) is raised again once every thread has stopped.
template <class Work> void forRowBlocks(int rows, unsigned threads, Work work) {
    constexpr int kBlock = 8;
    const int blocks = (rows + kBlock - 1) / kBlock;
    std::atomic<int> nextBlock{0};
    std::atomic<bool> failed{false};
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(blocks));
    const auto worker = [&] {
        for (int block = nextBlock++; block < blocks && !failed.load(std::memory_order_relaxed);
             block = nextBlock++) {
            // Every error, std::bad_alloc too, is carried to the caller's thread: one left
            // to escape a thread would end the process.
            try {
                work(block * kBlock, std::min(rows, (block + 1) * kBlock));
            } catch (...) {
                errors[static_cast<std::size_t>(block)] = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    try {
        for (unsigned t = 1; t < threads; ++t) {
            pool.emplace_back(worker);
        }
    } catch (const std::system_error&) {
        // The system refused another thread: the threads that did start claim its blocks.
    }
    worker();
    for (auto& thread : pool) {
        thread.join();
    }
    for (const auto& error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
}

} // namespace tamvela
