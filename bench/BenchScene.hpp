#pragma once

#include <cstddef>
#include <string>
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

// The text benchmarks: 500 lines of 39 characters a frame (turns of one pangram, so that no two
// neighbours are alike), and 1,000 distinct CJK ideographs drawn once, in lines of 25.
constexpr int textLines = 500;
constexpr const char* pangram = "Pack my box with five dozen liquor jugs";
constexpr int cjkGlyphs = 1000;
constexpr int cjkPerLine = 25;
// Noto Sans CJK as tools/reliability/fetch-realworld.sh fetches it from Debian's fonts-noto-cjk.
constexpr const char* cjkFontPath = OMBRIX_BENCH_CJK_FONT;

/// Line `index` of the 500: the pangram turned left by `index` characters.
inline std::string manyLine(int index) {
    const std::string line(pangram);
    const auto turn = static_cast<std::size_t>(index) % line.size();
    return line.substr(turn) + line.substr(0, turn);
}

/// Where line `index` starts: its first baseline, spread down the window.
inline float manyLineX(int index) {
    return static_cast<float>(8 + (index % 4) * 40);
}
inline float manyLineY(int index) {
    return static_cast<float>(32 + (index * 29) % (windowHeight - 48));
}

/// 1,000 ideographs from U+4E00 on, as lines of cjkPerLine, in UTF-8.
inline std::string cjkText() {
    std::string text;
    for (int i = 0; i < cjkGlyphs; ++i) {
        if (i > 0 && i % cjkPerLine == 0) {
            text += '\n';
        }
        const char32_t code = 0x4E00 + static_cast<char32_t>(i);
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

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

// The shape benchmarks: 10,000 filled rectangles or circles a frame.
constexpr int shapeCount = 10000;
constexpr float circleRadius = 8.0f;
constexpr float rectWidth = 12.0f;
constexpr float rectHeight = 7.0f;

/// Where the shapes stand: scattered over the window off the pixel grid, so that every edge of
/// a smoothed shape is smoothed.
inline std::vector<Point> shapePositions() {
    std::vector<Point> positions;
    positions.reserve(static_cast<std::size_t>(shapeCount));
    for (int i = 0; i < shapeCount; ++i) {
        positions.push_back({16.0f + static_cast<float>((i * 97) % (windowWidth - 32)) + 0.3f,
                             16.0f + static_cast<float>((i * 61) % (windowHeight - 32)) + 0.6f});
    }
    return positions;
}

} // namespace OmbrixBench
