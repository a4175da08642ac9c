#pragma once

#include "engine/render/GlyphAtlas.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace Ombrix::detail {

class FontFace;

/// The glyph atlas every font shares, with one GL texture per page. Glyphs are rasterised
/// and packed on the CPU when first asked for; upload() copies the new ones into the pages'
/// textures, which a batch does once per flush. The textures of coverage pages hold one byte per
/// texel and read as (1, 1, 1, coverage), so that they draw through the sprite batch's program,
/// tinted, like any texture; those of colour pages hold premultiplied RGBA.
class GlyphCache {
public:
    /// The cache of the fonts alive, made when the first one needs it and released with the
    /// last one.
    [[nodiscard]] static std::shared_ptr<GlyphCache> shared();

    GlyphCache() = default;
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;
    /// Deletes the page textures while the render context they were made under lasts.
    ~GlyphCache();

    /// Glyph `glyph` of `face`, rasterised on first use. One that cannot be rasterised has
    /// nothing to draw; a warning names it once.
    const AtlasGlyph& glyph(const FontFace& face, unsigned int glyph);
    /// Forgets the glyphs of a face that goes, so that their room takes other glyphs; no GL
    /// call: the textures of pages left empty go with the next makePages().
    void release(const FontFace& face);
    /// Creates the textures of the pages added since the last call, holding what the pages
    /// hold now, so that quads may name them before upload(), and deletes those of pages left
    /// empty. Pages whose textures went with an ended render context are made anew, in the
    /// current one, from their CPU copy.
    void makePages();
    /// Makes new pages' textures, then copies into each texture the rectangle of its page
    /// written since the last call: one copy per page however many glyphs were added. Both
    /// put back the unpack state and the active unit's texture binding.
    void upload();
    /// Texture uploads made so far: one per new page, one per page written to per upload().
    [[nodiscard]] std::uint64_t getUploadCount() const { return uploads; }
    /// The texture of a page, once uploaded.
    [[nodiscard]] unsigned int getTexture(int page) const;
    /// Textures the cache holds.
    [[nodiscard]] int getTextureCount() const;

    [[nodiscard]] const GlyphAtlas& getAtlas() const { return atlas; }

private:
    GlyphAtlas atlas;
    std::vector<unsigned int> textures;
    std::weak_ptr<const void> context;
    std::uint64_t uploads = 0;
};

} // namespace Ombrix::detail
