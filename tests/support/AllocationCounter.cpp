#include "support/AllocationCounter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> allocationCount{0};
std::atomic<std::size_t> deallocationCount{0};

void* allocate(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void release(void* memory) noexcept {
    if (memory != nullptr) {
        deallocationCount.fetch_add(1, std::memory_order_relaxed);
        std::free(memory);
    }
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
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

AllocationCounter::AllocationCounter()
    : startAllocations(allocationCount.load()), startDeallocations(deallocationCount.load()) {}

AllocationCounter::~AllocationCounter() = default;

std::size_t AllocationCounter::allocations() const {
    return allocationCount.load() - startAllocations;
}

std::size_t AllocationCounter::deallocations() const {
    return deallocationCount.load() - startDeallocations;
}

} // namespace OmbrixTest
