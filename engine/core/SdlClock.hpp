#pragma once

#include "engine/core/Clock.hpp"

namespace Ombrix {

/// SDL's tick counter and delay.
class SdlClock : public Clock {
public:
    std::uint32_t ticks() override;
    void delay(std::uint32_t milliseconds) override;
};

} // namespace Ombrix
