// The demo game on a clock that its test moves (tests/e2e/play.sh): the test writes each new
// time, in milliseconds, on the standard input, and reads it back on the standard output once
// the window shows that time's frame. Between two, the game stands still. Its mini-game is
// seeded alike on every run: seed 10, whose circles stand well apart when the game shows them
// and when Pick begins.

#include "e2e/InputClock.hpp"

#include "demo/Game.hpp"
#include "engine/core/RunWithClock.hpp"

#include <exception>
#include <iostream>

int main(int, char**) {
    Demo::Game game(10);
    OmbrixTest::InputClock clock(std::cin, std::cout);
    try {
        return Ombrix::detail::runWithClock(&game, clock);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
