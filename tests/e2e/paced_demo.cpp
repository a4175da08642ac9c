// The demo game on a clock that its test moves (tests/e2e/play.sh): the test writes each new
// time, in milliseconds, on the standard input, and reads it back on the standard output once
// the window shows that time's frame. Between two, the game stands still. Its mini-game is
// seeded alike on every run.

#include "e2e/InputClock.hpp"

#include "demo/Game.hpp"
#include "engine/core/RunWithClock.hpp"

#include <exception>
#include <iostream>

// Every value of std::random_device, whose one entry point in libstdc++ the linker routes here:
// the mini-game's seed, the same on every run.
extern "C" unsigned int __wrap__ZNSt13random_device9_M_getvalEv(void* device);
extern "C" unsigned int __wrap__ZNSt13random_device9_M_getvalEv(void*) {
    return 10;
}

int main(int, char**) {
    Demo::Game game;
    OmbrixTest::InputClock clock(std::cin, std::cout);
    try {
        return Ombrix::detail::runWithClock(&game, clock);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
