/*
 * Implements Font: loading a face at a checked point size, chaining fallback fonts without cycles,
 * measuring text and drawing it. Measurement goes through FontAccess's shaping and layout. Each
 * font holds the shared glyph cache and its own ShapedLineCache of keptTexts entries, and on
 * destruction it releases its face's glyphs from the shared cache. Drawing needs a RenderContext
 * from require(), and it creates the font's SpriteBatch on first use.
 */
#include "engine/log/LoadFailure.hpp"
#include "engine/render/FontAccess.hpp"
#include "engine/render/FontFace.hpp"
#include "engine/render/GlyphCache.hpp"
#include "engine/render/RenderContext.hpp"
#include "engine/render/ShapedLineCache.hpp"
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Font.hpp>
#include <Ombrix/render/SpriteBatch.hpp>

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace Ombrix {
namespace {

// Logs in the loaders' common form and returns null, so each failure path in load() is one
// statement.
std::shared_ptr<Font> refuse(const std::string& path, const std::string& reason) {
    detail::logLoadFailure("font", path, reason);
    return nullptr;
}

// Source-alpha blending while text draws; the caller's blending comes back when it goes.
class TextBlending {
public:
    // The caller's state is captured before it is changed. glBlendFunc sets the RGB and alpha
    // factors together, which is why the destructor restores them separately.
    TextBlending() : enabled(glIsEnabled(GL_BLEND) == GL_TRUE) {
        glGetIntegerv(GL_BLEND_SRC_RGB, &sourceRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &destinationRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &sourceAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &destinationAlpha);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // A copy would restore the caller's blending twice.
    TextBlending(const TextBlending&) = delete;
    TextBlending& operator=(const TextBlending&) = delete;
    ~TextBlending() {
        glBlendFuncSeparate(static_cast<GLenum>(sourceRgb), static_cast<GLenum>(destinationRgb),
                            static_cast<GLenum>(sourceAlpha),
                            static_cast<GLenum>(destinationAlpha));
        if (!enabled) {
            glDisable(GL_BLEND);
        }
    }

private:
    bool enabled;
    GLint sourceRgb = GL_ONE;
    GLint destinationRgb = GL_ZERO;
    GLint sourceAlpha = GL_ONE;
    GLint destinationAlpha = GL_ZERO;
};

// Enough for a screen full of distinct lines drawn every frame.
constexpr std::size_t keptTexts = 1024;

} // namespace

Font::Font(std::shared_ptr<detail::FontFace> face, int size)
    : face(std::move(face)), cache(detail::GlyphCache::shared()),
      shaped(std::make_unique<detail::ShapedLineCache>(keptTexts)), size(size) {}

// The face goes with the font (a fallback's with its own font), and its glyphs with it.
Font::~Font() {
    cache->release(*face);
}

std::shared_ptr<Font> Font::load(const std::string& path, int size) {
    // The size is checked before the file is touched.
    if (size < minSize || size > maxSize) {
        return refuse(path, "size " + std::to_string(size) + " outside " + std::to_string(minSize) +
                                " to " + std::to_string(maxSize) + " points");
    }
    // Opening a pipe would block until a writer comes; reading a device may never end.
    if (detail::refuseIrregularFile("font", path)) {
        return nullptr;
    }
    std::string reason;
    // open() fills reason when it returns null.
    std::unique_ptr<detail::FontFace> face = detail::FontFace::open(path, size, reason);
    if (!face) {
        return refuse(path, reason);
    }
    return std::make_shared<Font>(std::move(face), size);
}

void Font::addFallback(const std::shared_ptr<Font>& fallback) {
    if (!fallback) {
        gLogger->log(Error, "Font fallback refused: no font");
        return;
    }
    // A cycle would keep its fonts alive for ever.
    const std::vector<const detail::FontFace*> theirs = detail::FontAccess::chain(*fallback);
    // If this font's face is already in the fallback's chain, adding the fallback would close a
    // loop. For example, with A falling back on B, B.addFallback(A) finds B's face in chain(A) =
    // [A, B] and is refused.
    if (std::find(theirs.begin(), theirs.end(), face.get()) != theirs.end()) {
        gLogger->log(Error, "Font fallback refused: \"" + fallback->face->getPath() +
                                "\" falls back on \"" + face->getPath() + "\" already");
        return;
    }
    fallbacks.push_back(fallback);
    // Bumps the process-wide generation that every font's shaped-line cache is given with each
    // lookup.
    detail::FontAccess::chainsChanged();
}

int Font::getTextWidth(const std::string& utf8) const {
    std::int64_t widest = 0;
    for (const detail::ShapedLine& line : detail::FontAccess::shape(*this, utf8)) {
        widest = std::max(widest, line.advance);
    }
    // Advances are 26.6 fixed point, and adding 32 rounds to the nearest pixel: 1000 gives 1032 /
    // 64 = 16.
    const std::int64_t pixels = (widest + 32) / 64;
    // Lines wider than an int are clamped and reported.
    if (pixels > std::numeric_limits<int>::max()) {
        gLogger->log(Warning, "Text " + std::to_string(pixels) + " pixels wide measured as " +
                                  std::to_string(std::numeric_limits<int>::max()) +
                                  ", the widest an int holds");
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(pixels);
}

int Font::getLineHeight() const {
    return face->getLineHeight();
}

int Font::getAscent() const {
    return face->getAscent();
}

int Font::getDescent() const {
    return face->getDescent();
}

glm::vec4 Font::getTextBounds(const std::string& utf8) const {
    std::vector<detail::GlyphQuad> quads;
    detail::FontAccess::layout(*this, 0.0f, 0.0f, utf8, quads);
    // Text that yields no quads measures as an empty rectangle at the origin.
    if (quads.empty()) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    float left = quads.front().left;
    float top = quads.front().top;
    float right = quads.front().right;
    float bottom = quads.front().bottom;
    for (const detail::GlyphQuad& quad : quads) {
        left = std::min(left, quad.left);
        top = std::min(top, quad.top);
        right = std::max(right, quad.right);
        bottom = std::max(bottom, quad.bottom);
    }
    // The result is x, y, width and height, not two corners.
    return {left, top, right - left, bottom - top};
}

void Font::draw(float x, float y, const std::string& utf8, const glm::vec4& colour) const {
    detail::RenderContext* render = detail::RenderContext::require("Font::draw");
    if (render == nullptr) {
        return;
    }
    if (!batch) {
        batch = std::make_unique<SpriteBatch>();
    }
    // The game's blend mode stays in force; until it chooses one, text blends for itself.
    std::optional<TextBlending> blending;
    // The optional is declared before begin(), so any text blending it sets is undone only after
    // end() has drawn the batch.
    if (!render->applyBlendMode()) {
        blending.emplace();
    }
    batch->begin();
    batch->drawGlyphs(*this, x, y, utf8, colour);
    batch->end();
}

} // namespace Ombrix
