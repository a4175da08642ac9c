#pragma once

#include "engine/core/Clock.hpp"

#include <condition_variable>
#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <ostream>

namespace OmbrixTest {

/// The loop's clock for a whole program that a test drives from outside. Its time, in
/// milliseconds, is the last number read from `input`, one a line (0 before the first), so that
/// the program stands still between two and a busy machine only makes it slower. Once the loop
/// has been through its iteration at a new time, steps, frame and swap included, the clock
/// writes that time as a line to `output`: the sign that the window shows that time's frame.
/// Sleeps pass at once.
class InputClock : public Ombrix::Clock {
public:
    InputClock(std::istream& input, std::ostream& output);
    InputClock(const InputClock&) = delete;
    InputClock& operator=(const InputClock&) = delete;

    std::uint32_t ticks() override;
    void delay(std::uint32_t milliseconds) override;

private:
    // Shared with the thread that reads `input`, which may outlive the clock until it reads on.
    struct Latest {
        std::mutex mutex;
        std::condition_variable moved;
        std::uint32_t time = 0;
    };

    std::shared_ptr<Latest> latest = std::make_shared<Latest>();
    std::ostream& output;
    std::uint32_t given = 0;
    bool told = true;
};

} // namespace OmbrixTest
