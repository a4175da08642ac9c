#pragma once

#include <vector>

// What the render benchmarks draw, the same for every library: the demo's window, a 64 × 64
// RGBA circle of the demo, its font at 32 pixels to the em and one 40-character line.
namespace OmbrixBench {

constexpr int windowWidth = 800;
constexpr int windowHeight = 600;
constexpr const char* spriteImage = "images/hidden/red.png";
constexpr int spriteSize = 64;
// The batch benchmarks: a second 64 × 64 picture to alternate with, and a sheet of eight 64 × 64
// frames in a 4 × 2 grid.
constexpr const char* secondSpriteImage = "images/hidden/black.png";
constexpr const char* sheetImage = "images/bunnies.png";
constexpr int sheetColumns = 4;
constexpr int sheetFrames = 8;
constexpr int batchSprites = 4096;
constexpr const char* fontPath = "fonts/CabinBold.ttf";
constexpr int fontPoints = 24; // at 96 dpi: 32 pixels
constexpr int fontDpi = 96;
constexpr int fontPixels = 32;
constexpr const char* textLine = "Pack my box with five dozen liquor jugs!";

/// Frames drawn untimed before a benchmark's timed loop: after a switch of context or window the
/// first frames are slower, and repetitions of ours and SFML's alternate.
constexpr int warmUpFrames = 5;

/// Runs `frame` untimed warmUpFrames times, then once per timed iteration.
template <typename State, typename Frame> void runFrames(State& state, const Frame& frame) {
    for (int i = 0; i < warmUpFrames; ++i) {
        frame();
    }
    for (auto _ : state) {
        frame();
    }
}

struct Point {
    float x;
    float y;
};

/// Top-left corners of `count` sprites scattered over the whole window in whole pixels.
inline std::vector<Point> spritePositions(int count) {
    std::vector<Point> positions;
    positions.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        positions.push_back({static_cast<float>((i * 97) % (windowWidth - spriteSize)),
                             static_cast<float>((i * 61) % (windowHeight - spriteSize))});
    }
    return positions;
}

} // namespace OmbrixBench
