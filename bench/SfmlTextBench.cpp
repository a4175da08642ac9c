// SFML 2.5 drawing the text of TextBench.cpp: 500 sf::Text of the same font, size and lines a
// frame, and the first draw of the same 1,000 CJK ideographs as one sf::Text.
#include "BenchScene.hpp"
#include "CpuSplit.hpp"
#include "RenderWindows.hpp"

#include <benchmark/benchmark.h>

#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using namespace OmbrixBench;

void SfmlTexts(benchmark::State& state) {
    sf::RenderWindow& window = useSfmlWindow();
    sf::Font font;
    if (!font.loadFromFile(fontPath)) {
        state.SkipWithError("cannot load the font");
        return;
    }
    std::vector<sf::Text> texts;
    for (int i = 0; i < textLines; ++i) {
        texts.emplace_back(manyLine(i), font, fontPixels);
        // sf::Text puts the top of its line box, not the baseline, at its position.
        texts.back().setPosition(manyLineX(i), manyLineY(i) - static_cast<float>(fontPixels));
    }
    CpuSplit split;
    runFrames(state, [&] {
        window.clear();
        split.submit([&] {
            for (const sf::Text& text : texts) {
                window.draw(text); // alpha blending is SFML's default
            }
        });
        presentSfmlWindow();
        split.endFrame(warmUpFrames);
    });
    split.report(state, warmUpFrames);
    state.counters["lines"] = textLines;
    state.counters["draw_calls"] = textLines;
}

void SfmlCjkFirstDraw(benchmark::State& state) {
    sf::RenderWindow& window = useSfmlWindow();
    const std::string utf8 = cjkText();
    const sf::String text = sf::String::fromUtf8(utf8.begin(), utf8.end());
    double atlasBytes = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        sf::Font font;
        if (!font.loadFromFile(cjkFontPath)) {
            state.SkipWithError("no Noto Sans CJK: run tools/reliability/fetch-realworld.sh first");
            break;
        }
        sf::Text drawn(text, font, fontPixels);
        drawn.setPosition(8.0f, 8.0f);
        window.clear();
        glFinish();
        state.ResumeTiming();
        window.draw(drawn);
        glFinish();
        state.PauseTiming();
        // RGBA, four bytes a texel.
        const sf::Vector2u size = font.getTexture(fontPixels).getSize();
        atlasBytes = 4.0 * size.x * size.y;
        state.ResumeTiming();
    }
    state.counters["atlas_bytes"] = atlasBytes;
    state.counters["glyphs"] = cjkGlyphs;
}

} // namespace

BENCHMARK(SfmlTexts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SfmlCjkFirstDraw)->UseRealTime()->Unit(benchmark::kMillisecond);
