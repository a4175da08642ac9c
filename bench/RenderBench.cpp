// Our sprites and text on a real window: frames of N blended 64 × 64 sprites, loading the font
// (128 glyphs rasterised and uploaded) against SDL2_ttf preparing the same glyphs, and one
// 40-character line drawn to completion. SfmlRenderBench.cpp draws the same scenes with SFML, in
// the same run.
#include "BenchScene.hpp"
#include "RenderWindows.hpp"

#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/Texture.hpp>

#include <GL/glew.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <array>
#include <stdexcept>

namespace {

using namespace OmbrixBench;

void OmbrixSprites(benchmark::State& state) {
    useOmbrixWindow();
    const auto count = static_cast<int>(state.range(0));
    const auto texture = Ombrix::Texture::load(spriteImage);
    if (!texture) {
        state.SkipWithError("cannot load the sprite image");
        return;
    }
    const auto positions = spritePositions(count);
    runFrames(state, [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (const Point& position : positions) {
            Ombrix::Sprite::draw(texture, position.x, position.y);
        }
        glDisable(GL_BLEND);
        presentOmbrixWindow();
    });
    state.counters["sprites"] = count;
}

// The same frame as a game writes it without GL: the blend mode chosen through the Renderer,
// and with view:1 the world shown through a view (moved by a few pixels, so that the sprites
// cover as many pixels as without it). Against the frame above, what the engine's words cost.
void OmbrixSpritesThroughRenderer(benchmark::State& state) {
    useOmbrixWindow();
    const auto texture = Ombrix::Texture::load(spriteImage);
    if (!texture) {
        state.SkipWithError("cannot load the sprite image");
        return;
    }
    if (state.range(0) != 0) {
        Ombrix::Renderer::setView(Ombrix::View(
            {windowWidth / 2.0f + 7.0f, windowHeight / 2.0f - 5.0f}, {windowWidth, windowHeight}));
    }
    const auto positions = spritePositions(batchSprites);
    runFrames(state, [&] {
        Ombrix::Renderer::clear({0.0f, 0.0f, 0.0f, 1.0f});
        Ombrix::Renderer::setBlendMode(Ombrix::BlendMode::Alpha);
        for (const Point& position : positions) {
            Ombrix::Sprite::draw(texture, position.x, position.y);
        }
        presentOmbrixWindow();
    });
    state.counters["sprites"] = batchSprites;
}

void OmbrixFontLoad(benchmark::State& state) {
    useOmbrixWindow();
    for (auto _ : state) {
        const auto font = Ombrix::FreeTypeFont::load(fontPath, fontPoints);
        if (!font) {
            state.SkipWithError("cannot load the font");
            return;
        }
        glFinish();
    }
}

// What a game does with SDL2_ttf to have the same 128 glyphs ready to draw: render each one
// anti-aliased and upload it as a texture of its own.
void SdlTtfGlyphLoad(benchmark::State& state) {
    useOmbrixWindow();
    if (TTF_Init() != 0) {
        state.SkipWithError(TTF_GetError());
        return;
    }
    std::array<GLuint, 128> textures{};
    for (auto _ : state) {
        TTF_Font* font = TTF_OpenFontDPI(fontPath, fontPoints, fontDpi, fontDpi);
        if (font == nullptr) {
            state.SkipWithError(TTF_GetError());
            break;
        }
        glGenTextures(static_cast<GLsizei>(textures.size()), textures.data());
        for (Uint16 code = 0; code < textures.size(); ++code) {
            SDL_Surface* glyph = TTF_RenderGlyph_Blended(font, code, SDL_Color{255, 255, 255, 255});
            if (glyph == nullptr) {
                continue; // codes without a glyph
            }
            glBindTexture(GL_TEXTURE_2D, textures[code]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, glyph->pitch / 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, glyph->w, glyph->h, 0, GL_BGRA,
                         GL_UNSIGNED_BYTE, glyph->pixels);
            SDL_FreeSurface(glyph);
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glFinish();
        TTF_CloseFont(font);
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    }
    TTF_Quit();
}

void OmbrixTextLine(benchmark::State& state) {
    useOmbrixWindow();
    const auto font = Ombrix::FreeTypeFont::load(fontPath, fontPoints);
    if (!font) {
        state.SkipWithError("cannot load the font");
        return;
    }
    // The line alone, to completion: a clear and a swap would hide it.
    runFrames(state, [&] {
        font->draw(8.0f, 40.0f, textLine, {1.0f, 1.0f, 1.0f, 1.0f});
        glFinish();
    });
}

} // namespace

BENCHMARK(OmbrixSprites)
    ->ArgName("sprites")
    ->Arg(16)
    ->Arg(256)
    ->Arg(4096)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OmbrixSpritesThroughRenderer)
    ->ArgName("view")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OmbrixFontLoad)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SdlTtfGlyphLoad)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OmbrixTextLine)->UseRealTime()->Unit(benchmark::kMillisecond);
