/*
 * Each read first adds perRead, so with perRead 2 the first read gives 2; each delay is logged and
 * added in full.
 */
#include "support/SteppingClock.hpp"

namespace OmbrixTest {

std::uint32_t SteppingClock::ticks() {
    now += perRead;
    return now;
}

void SteppingClock::delay(std::uint32_t milliseconds) {
    delays.push_back(milliseconds);
    now += milliseconds;
}

} // namespace OmbrixTest
