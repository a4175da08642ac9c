// Prints where the targets of the Hidden mini-game's first turn stand when Pick begins, one
// "x y" line each, for a game seeded with SEED in the demo's 800 x 600 window. With the demo
// seeded alike (ombrix-demo-seeded), tools/reliability/faults.sh can click a target.
//
//   ombrix-hidden-targets SEED

#include "demo/HiddenGame.hpp"
#include <Ombrix/core/Application.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED\n", argv[0]);
        return 2;
    }
    Ombrix::Application::setWindowSize(800, 600);
    Demo::HiddenGame game(static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)));
    game.newTurn();
    // The state feeds the game the engine's fixed 5 ms steps.
    while (game.getPhase() != Demo::Phase::Pick) {
        game.update(0.005f);
    }
    for (const Demo::Circle& circle : game.getCircles()) {
        if (circle.kind == Demo::CircleKind::Target) {
            std::printf("%d %d\n", static_cast<int>(circle.x), static_cast<int>(circle.y));
        }
    }
    return 0;
}
