#pragma once

#include <cstddef>

namespace OmbrixTest {

/// Counts calls of the global operator new while alive; link AllocationCounter.cpp into the
/// test program, which replaces the global allocation functions.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    [[nodiscard]] std::size_t allocations() const;

private:
    std::size_t startAllocations;
};

} // namespace OmbrixTest
