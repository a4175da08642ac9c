// SFML 2.5 drawing the scenes of RenderBench.cpp: the same sprites one sf::Sprite at a time,
// and the same line as an sf::Text, in a window of the same size.
#include "BenchScene.hpp"
#include "RenderWindows.hpp"

#include <benchmark/benchmark.h>

#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>
#include <vector>

namespace {

using namespace OmbrixBench;

void SfmlSprites(benchmark::State& state) {
    sf::RenderWindow& window = useSfmlWindow();
    sf::Texture texture;
    if (!texture.loadFromFile(spriteImage)) {
        state.SkipWithError("cannot load the sprite image");
        return;
    }
    // SFML samples the nearest texel by default; smooth is the linear filtering ours uses.
    texture.setSmooth(state.range(1) != 0);
    std::vector<sf::Sprite> sprites;
    for (const Point& position : spritePositions(static_cast<int>(state.range(0)))) {
        sprites.emplace_back(texture);
        sprites.back().setPosition(position.x, position.y);
    }
    runFrames(state, [&] {
        window.clear();
        for (const sf::Sprite& sprite : sprites) {
            window.draw(sprite); // alpha blending is SFML's default
        }
        presentSfmlWindow();
    });
    state.counters["sprites"] = static_cast<double>(sprites.size());
}

void SfmlTextLine(benchmark::State& state) {
    sf::RenderWindow& window = useSfmlWindow();
    sf::Font font;
    if (!font.loadFromFile(fontPath)) {
        state.SkipWithError("cannot load the font");
        return;
    }
    sf::Text text(textLine, font, fontPixels);
    text.setPosition(8.0f, 8.0f);
    // The first draw rasterises the line's glyphs into SFML's glyph page.
    runFrames(state, [&] {
        window.draw(text);
        glFinish();
    });
}

} // namespace

BENCHMARK(SfmlSprites)
    ->ArgNames({"sprites", "smooth"})
    ->ArgsProduct({{16, 256, 4096}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SfmlTextLine)->UseRealTime()->Unit(benchmark::kMillisecond);
