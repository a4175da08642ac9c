// The demo on the real clock with every mini-game seeded with SEED, so that a script can replay
// the game and know where its targets stand (ombrix-hidden-targets). Run it from data/.
//
//   ombrix-demo-seeded SEED

#include "demo/Game.hpp"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: ombrix-demo-seeded SEED\n";
        return 2;
    }
    Demo::Game game(static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)));
    try {
        return Ombrix::Application::run(&game);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
