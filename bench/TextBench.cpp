// Text in every language, drawn as a game draws a screen of it: 500 lines of 39 characters a
// frame through one SpriteBatch (shaped, from the shared glyph atlas), against FreeTypeFont::draw
// doing the same; and the first draw of 1,000 distinct CJK ideographs, each rasterised into the
// atlas, with the atlas's bytes afterwards. SfmlTextBench.cpp draws the same with sf::Text, in
// the same run.
#include "BenchScene.hpp"
#include "CpuSplit.hpp"
#include "RenderWindows.hpp"

#include "engine/render/FontAccess.hpp"
#include "engine/render/GlyphCache.hpp"
#include <Ombrix/render/Font.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/SpriteBatch.hpp>

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace OmbrixBench;

const glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};

std::vector<std::string> manyLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < textLines; ++i) {
        lines.push_back(manyLine(i));
    }
    return lines;
}

// One frame per iteration: clear, the blend mode through the Renderer, prepare, submit,
// present; the calling thread's CPU of the middle two is reported apart.
template <typename Prepare, typename Submit>
void textFrames(benchmark::State& state, const Prepare& prepare, const Submit& submit) {
    CpuSplit split;
    runFrames(state, [&] {
        Ombrix::Renderer::clear({0.0f, 0.0f, 0.0f, 1.0f});
        Ombrix::Renderer::setBlendMode(Ombrix::BlendMode::Alpha);
        split.prepare(prepare);
        split.submit(submit);
        presentOmbrixWindow();
        split.endFrame(warmUpFrames);
    });
    split.report(state, warmUpFrames);
    state.counters["lines"] = textLines;
}

void OmbrixTextBatch(benchmark::State& state) {
    useOmbrixWindow();
    const auto font = Ombrix::Font::load(fontPath, fontPoints);
    if (!font) {
        state.SkipWithError("cannot load the font");
        return;
    }
    const std::vector<std::string> lines = manyLines();
    Ombrix::SpriteBatch batch;
    textFrames(
        state,
        [&] {
            batch.begin();
            for (int i = 0; i < textLines; ++i) {
                batch.drawText(font, manyLineX(i), manyLineY(i), lines[static_cast<std::size_t>(i)],
                               white);
            }
        },
        [&] { batch.end(); });
    state.counters["draw_calls"] = batch.getDrawCalls();
}

void FreeTypeFontLines(benchmark::State& state) {
    useOmbrixWindow();
    const auto font = Ombrix::FreeTypeFont::load(fontPath, fontPoints);
    if (!font) {
        state.SkipWithError("cannot load the font");
        return;
    }
    const std::vector<std::string> lines = manyLines();
    textFrames(
        state, [] {},
        [&] {
            for (int i = 0; i < textLines; ++i) {
                font->draw(manyLineX(i), manyLineY(i), lines[static_cast<std::size_t>(i)], white);
            }
        });
    state.counters["draw_calls"] = textLines * static_cast<double>(std::string(pangram).size());
}

// Each iteration loads Noto Sans CJK afresh (untimed), so that every glyph is new to the atlas,
// and times the first draw of the 1,000 ideographs to completion.
void OmbrixCjkFirstDraw(benchmark::State& state) {
    useOmbrixWindow();
    const std::string text = cjkText();
    double atlasBytes = 0.0;
    double pages = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto font = Ombrix::Font::load(cjkFontPath, fontPoints);
        if (!font) {
            state.SkipWithError("no Noto Sans CJK: run tools/reliability/fetch-realworld.sh first");
            break;
        }
        Ombrix::Renderer::clear({0.0f, 0.0f, 0.0f, 1.0f});
        glFinish();
        state.ResumeTiming();
        font->draw(8.0f, 40.0f, text, white);
        glFinish();
        state.PauseTiming();
        const auto& atlas = Ombrix::detail::FontAccess::cache(*font)->getAtlas();
        atlasBytes = static_cast<double>(atlas.getPageBytes());
        pages = atlas.getPageCount();
        // The atlas and its textures go with the last font.
        font.reset();
        state.ResumeTiming();
    }
    state.counters["atlas_bytes"] = atlasBytes;
    state.counters["pages"] = pages;
    state.counters["glyphs"] = cjkGlyphs;
}

} // namespace

BENCHMARK(OmbrixTextBatch)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FreeTypeFontLines)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OmbrixCjkFirstDraw)->UseRealTime()->Unit(benchmark::kMillisecond);
