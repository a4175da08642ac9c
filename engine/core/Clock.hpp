#pragma once

#include <cstdint>

namespace Ombrix {

/// Where the loop gets its time from: the platform's millisecond counter, or a test's.
class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds since some fixed start; wraps after 2^32.
    virtual std::uint32_t ticks() = 0;
    /// Sleeps for about `milliseconds`.
    virtual void delay(std::uint32_t milliseconds) = 0;
};

} // namespace Ombrix
