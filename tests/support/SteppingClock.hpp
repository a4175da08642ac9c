#pragma once

#include "engine/core/Clock.hpp"

#include <cstdint>
#include <vector>

namespace OmbrixTest {

/// The loop's clock in tests of a whole run: time passes only as the loop reads the clock,
/// `perRead` milliseconds each time (the loop's own work), and as it sleeps, exactly the time
/// asked, so that a run takes the same steps however busy the machine is. A test may also move
/// `now` itself.
class SteppingClock : public Ombrix::Clock {
public:
    explicit SteppingClock(std::uint32_t perRead) : perRead(perRead) {}

    std::uint32_t ticks() override;
    void delay(std::uint32_t milliseconds) override;

    std::uint32_t now = 0;
    std::uint32_t perRead;
    /// Every sleep asked for, in order.
    std::vector<std::uint32_t> delays;
};

} // namespace OmbrixTest
