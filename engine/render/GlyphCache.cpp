/*
 * Pairs the CPU glyph atlas with one GL texture per atlas page, kept in `textures` by page number,
 * with 0 for a page that has no texture. glyph() finds a glyph or rasterises and packs it.
 * makePages() brings `textures` in line with the atlas, deleting the textures of freed pages and
 * creating those of pages that lack one. upload() then copies each page's dirty rectangle.
 * `context` holds the life of the render context the names were made under; once that expires, the
 * names are dropped without any GL call.
 */
#include "engine/render/GlyphCache.hpp"

#include "engine/render/FontFace.hpp"
#include "engine/render/RenderContext.hpp"
#include "engine/render/UnpackGuard.hpp"
#include <Ombrix/log/Log.hpp>

#include <GL/glew.h>

#include <algorithm>
#include <string>

namespace Ombrix::detail {
namespace {

// Restores the active unit's 2D texture binding when it goes.
class TextureBinding {
public:
    // The binding is read at construction and put back at destruction, so createPage() and
    // upload() can bind page textures freely.
    TextureBinding() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved); }
    TextureBinding(const TextureBinding&) = delete;
    TextureBinding& operator=(const TextureBinding&) = delete;
    ~TextureBinding() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved)); }

private:
    GLint saved = 0;
};

// Holding `texels`, read with unpack rows a page long.
GLuint createPage(const std::uint8_t* texels, bool colour) {
    // Colour pages take RGBA8 texels and return before the swizzle, which only coverage pages
    // need.
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (colour) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GlyphAtlas::pageSize, GlyphAtlas::pageSize, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, texels);
        return name;
    }
    // Sampling a coverage page then gives (1, 1, 1, r): a coverage of 128 reads as white at about
    // half alpha, which a tint multiplies like any texture.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::pageSize, GlyphAtlas::pageSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, texels);
    return name;
}

} // namespace

// The static weak_ptr keeps no cache alive itself. Once the last holder lets go, the next call
// makes a new, empty cache.
std::shared_ptr<GlyphCache> GlyphCache::shared() {
    static std::weak_ptr<GlyphCache> current;
    std::shared_ptr<GlyphCache> cache = current.lock();
    if (!cache) {
        cache = std::make_shared<GlyphCache>();
        current = cache;
    }
    return cache;
}

GlyphCache::~GlyphCache() {
    // Names from an ended context are not deleted, since they no longer refer to these textures.
    if (!textures.empty() && !context.expired()) {
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    }
}

const AtlasGlyph& GlyphCache::glyph(const FontFace& face, unsigned int glyph) {
    const GlyphAtlas::Key key = GlyphAtlas::key(face.getId(), glyph);
    if (const AtlasGlyph* found = atlas.find(key)) {
        return *found;
    }
    // Capping at maxExtent keeps add()'s precondition for any face.
    const int limit = std::min(face.getMaxExtent(), GlyphAtlas::maxExtent);
    std::optional<GlyphBitmap> bitmap = face.rasterise(glyph, limit);
    if (!bitmap) {
        gLogger->log(Warning, "Glyph " + std::to_string(glyph) + " of \"" + face.getPath() +
                                  "\" cannot be drawn: FreeType fails on it or it is larger than " +
                                  std::to_string(limit) + " pixels");
        // The empty bitmap is still stored under the key. Later calls then find it, so the warning
        // appears once and the glyph has zero size and no page.
        bitmap.emplace();
    }
    return atlas.add(key, *bitmap);
}

void GlyphCache::release(const FontFace& face) {
    atlas.release(face.getId());
}

void GlyphCache::makePages() {
    if (context.expired()) {
        // The names went with their GL context (or mean something else in a later one).
        textures.clear();
    }
    const auto slots = static_cast<std::size_t>(atlas.getPageSlots());
    bool missing = false;
    // Both ranges are walked. Example: with 3 slots, textures {5, 0, 7} and page 2 freed, texture
    // 7 is deleted and set to 0, and used page 1 with no texture sets `missing`.
    for (std::size_t page = 0; page < std::max(slots, textures.size()); ++page) {
        const bool used = page < slots && atlas.getTexels(static_cast<int>(page)) != nullptr;
        const bool made = page < textures.size() && textures[page] != 0;
        if (made && !used) {
            glDeleteTextures(1, &textures[page]);
            textures[page] = 0;
        }
        missing = missing || (used && !made);
    }
    // New slots start at 0, meaning no texture yet.
    textures.resize(slots, 0);
    // Returning here leaves the binding and unpack state untouched when nothing needs creating.
    if (!missing) {
        return;
    }
    const TextureBinding binding;
    const UnpackGuard unpack(GlyphAtlas::pageSize, 1);
    // The new context is recorded only after the stale names were cleared above, so the textures
    // made below belong to it.
    if (context.expired()) {
        context = RenderContext::life();
    }
    for (std::size_t page = 0; page < slots; ++page) {
        const std::uint8_t* texels = atlas.getTexels(static_cast<int>(page));
        if (texels != nullptr && textures[page] == 0) {
            // The texture starts with everything the page holds now; its dirty rectangle is still
            // copied by the next upload().
            textures[page] = createPage(texels, atlas.isColour(static_cast<int>(page)));
            ++uploads;
        }
    }
}

void GlyphCache::upload() {
    makePages();
    const std::vector<DirtyRect> dirty = atlas.takeDirty();
    if (dirty.empty()) {
        return;
    }
    const TextureBinding binding;
    // Rectangles are read out of whole pages.
    const UnpackGuard unpack(GlyphAtlas::pageSize, 1);
    for (const DirtyRect& rect : dirty) {
        // makePages() has just given every page with texels a texture, so this name is not 0.
        glBindTexture(GL_TEXTURE_2D, textures[static_cast<std::size_t>(rect.page)]);
        const bool colour = atlas.isColour(rect.page);
        // Start of the rectangle in the page's texels. Example: x 10, y 2 on a colour page gives
        // (2 * 1024 + 10) * 4 = 8232 bytes; the unpack row length of a page steps to the next row.
        const std::uint8_t* first =
            atlas.getTexels(rect.page) + (static_cast<std::size_t>(rect.y) * GlyphAtlas::pageSize +
                                          static_cast<std::size_t>(rect.x)) *
                                             (colour ? 4 : 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height,
                        colour ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE, first);
        ++uploads;
    }
}

unsigned int GlyphCache::getTexture(int page) const {
    // at() throws std::out_of_range for a page past the slots; a free page gives 0.
    return textures.at(static_cast<std::size_t>(page));
}

int GlyphCache::getTextureCount() const {
    // Freed slots hold 0, so only live textures are counted.
    return static_cast<int>(std::count_if(textures.begin(), textures.end(),
                                          [](unsigned int texture) { return texture != 0; }));
}

} // namespace Ombrix::detail
