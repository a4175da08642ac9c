/*
 * Replaces the global operator new and delete so that every allocation, throwing or nothrow, array
 * or not, adds one to a single atomic counter before calling malloc, and every delete form calls
 * free. An AllocationCounter takes the counter's value when it is constructed and reports the
 * difference.
 */
#include "support/AllocationCounter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed increments are enough because only the total is read, with no other data ordered by it.
std::atomic<std::size_t> allocationCount{0};

void* allocateOrNull(std::size_t size) noexcept {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be mistaken for failure, so zero-byte requests ask
    // for 1 byte; a failed call is still counted.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate(std::size_t size) {
    if (void* memory = allocateOrNull(size)) {
        return memory;
    }
    // The throwing forms must throw std::bad_alloc rather than return null.
    throw std::bad_alloc();
}

void release(void* memory) noexcept {
    std::free(memory);
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// The nothrow forms too (LLVM, inside the GL driver, uses them): what one form allocates, the
// plain delete releases.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    release(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    release(memory);
}
void operator delete(void* memory) noexcept {
    release(memory);
}
void operator delete[](void* memory) noexcept {
    release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    release(memory);
}

namespace OmbrixTest {

AllocationCounter::AllocationCounter() : startAllocations(allocationCount.load()) {}

AllocationCounter::~AllocationCounter() = default;

std::size_t AllocationCounter::allocations() const {
    // The difference includes allocations made by any thread, not only this one.
    return allocationCount.load() - startAllocations;
}

} // namespace OmbrixTest
