#pragma once

#include <cstddef>
#include <cstdint>

namespace tamvela {

// A buffer for what a thread fills anew strip after strip (a strip's pixels, its filtered rows,
// its compressed bytes), in memory of its own taken in huge pages where the system gives them
// on request. Each first touch of a small page is a page fault, and on this kind of machine a
// fault costs about as much as encoding the page's pixels: every thread that writes strips
// paid for its fresh buffers as if it worked serially. Its bytes are not initialised, so that
// a buffer that is only partly written (room for the worst compression) is only partly
// touched. Not copyable; the memory goes back to the system when it is destroyed.
class ScratchBlock {
public:
    ScratchBlock() = default;
    ~ScratchBlock();
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;

    // At least bytes bytes, the contents not kept where it grows; raises std::bad_alloc where
    // the system gives no memory.
    std::uint8_t* reserve(std::size_t bytes);

    std::uint8_t* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }

private:
    void release();

    void* mapping_ = nullptr;
    std::size_t mappingBytes_ = 0;
    std::uint8_t* data_ = nullptr;
    std::size_t capacity_ = 0;
};

} // namespace tamvela
