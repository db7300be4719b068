#include "scratch_block.h"

#include <limits>
#include <new>

#include <sys/mman.h>

namespace tamvela {

namespace {

// The huge page of x86-64 and of most other systems; elsewhere the advice is only wasted.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t roundedUp(std::size_t bytes, std::size_t multiple) {
    return (bytes + multiple - 1) / multiple * multiple;
}

} // namespace

ScratchBlock::~ScratchBlock() {
    release();
}

void ScratchBlock::release() {
    if (mapping_ != nullptr) {
        ::munmap(mapping_, mappingBytes_);
    }
    mapping_ = nullptr;
    mappingBytes_ = 0;
    data_ = nullptr;
    capacity_ = 0;
}

std::uint8_t* ScratchBlock::reserve(std::size_t bytes) {
    if (bytes <= capacity_) {
        return data_;
    }
    release();
    if (bytes > std::numeric_limits<std::size_t>::max() / 2 - kHugePage) {
        throw std::bad_alloc();
    }
    // A huge page serves only where the memory lines up with one, so a buffer of huge pages
    // takes one more to start on a boundary; untouched, the slack costs no memory. A smaller
    // buffer takes small pages, and no more address space than it needs.
    const bool huge = bytes >= kHugePage;
    const std::size_t capacity = huge ? roundedUp(bytes, kHugePage) : bytes;
    const std::size_t mappingBytes = huge ? capacity + kHugePage : capacity;
    void* const mapping =
        ::mmap(nullptr, mappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        throw std::bad_alloc();
    }
    auto* aligned = static_cast<std::uint8_t*>(mapping);
    if (huge) {
        aligned = reinterpret_cast<std::uint8_t*>(
            roundedUp(reinterpret_cast<std::uintptr_t>(mapping), kHugePage));
        // Advice only: where refused, small pages serve as well.
        ::madvise(aligned, capacity, MADV_HUGEPAGE);
    }
    mapping_ = mapping;
    mappingBytes_ = mappingBytes;
    data_ = aligned;
    capacity_ = capacity;
    return data_;
}

} // namespace tamvela
