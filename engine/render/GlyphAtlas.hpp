#pragma once

#include "engine/render/FontFace.hpp"
#include "engine/render/ShelfPacker.hpp"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Ombrix::detail {

/// Where a glyph lies in the atlas: page, rectangle in texels, and its bitmap's offsets from
/// the pen. A glyph with nothing to draw (a space) has a width or height of 0 and no page.
struct AtlasGlyph {
    int page = -1;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

/// The part of a page written since its texture last took it: texels x to x + width - 1 of
/// rows y to y + height - 1.
struct DirtyRect {
    int page;
    int x;
    int y;
    int width;
    int height;
};

/// The CPU side of the glyph atlas: square pages of pageSize texels, packed glyph by glyph as
/// they are first used; a glyph that fits no page opens a new one, so none is dropped while its
/// face lives. Each page keeps its texels, so that the GL side copies one rectangle per page
/// however many glyphs were added since, without erasing the ones between them. Coverage glyphs
/// go on pages of one byte a texel, colour glyphs on pages of premultiplied RGBA. Shelves hold
/// the glyphs of one face, so that a face's glyphs leave whole shelves free when it goes; a page
/// left without glyphs lets its texels go, and its number goes to the next new page (whose
/// texture, should the old one still be there, is then written whole).
class GlyphAtlas {
public:
    /// 1024 texels, the largest 2D texture every OpenGL 4.0 driver must take.
    static constexpr int pageSize = 1024;
    /// Empty texels kept around each glyph, so that filtering never reads a neighbour.
    static constexpr int padding = 1;
    /// The largest bitmap extent a page holds.
    static constexpr int maxExtent = pageSize - 2 * padding;

    using Key = std::uint64_t;
    [[nodiscard]] static Key key(std::uint32_t face, unsigned int glyph);

    /// The glyph stored under `key`, or null.
    [[nodiscard]] const AtlasGlyph* find(Key key) const;
    /// Stores `bitmap` under `key` (at most maxExtent either way) and writes its texels.
    const AtlasGlyph& add(Key key, const GlyphBitmap& bitmap);
    /// Forgets the glyphs of `face` and frees the room they took, for glyphs added later.
    void release(std::uint32_t face);

    /// Pages holding glyphs.
    [[nodiscard]] int getPageCount() const;
    /// Page numbers in use or free to take again: the pages are 0 to this less one.
    [[nodiscard]] int getPageSlots() const { return static_cast<int>(pages.size()); }
    [[nodiscard]] std::size_t getGlyphCount() const { return glyphs.size(); }
    /// Bytes of the pages: one byte per texel, four on colour pages. Their textures hold as
    /// many again.
    [[nodiscard]] std::size_t getPageBytes() const;
    /// Texels of the pages' rows taken by shelves.
    [[nodiscard]] std::size_t getUsedArea() const;
    /// A page's texels, row after row of pageSize texels, what no glyph covers 0; null for a
    /// free page.
    [[nodiscard]] const std::uint8_t* getTexels(int page) const;
    /// True for a page of colour glyphs: RGBA texels, premultiplied.
    [[nodiscard]] bool isColour(int page) const;
    /// For each page written since the last call, in page order, the smallest rectangle around
    /// what was written.
    [[nodiscard]] std::vector<DirtyRect> takeDirty();

private:
    struct Page {
        explicit Page(bool colour);
        [[nodiscard]] bool free() const { return texels.empty(); }
        bool colour;
        ShelfPacker packer;
        std::vector<std::uint8_t> texels;
        // Written since the last takeDirty(): [left, right) x [top, bottom); empty when left
        // is not less than right.
        int left = pageSize;
        int top = pageSize;
        int right = 0;
        int bottom = 0;
    };

    void write(Page& page, const AtlasGlyph& glyph, const std::vector<std::uint8_t>& texels);

    std::unordered_map<Key, AtlasGlyph> glyphs;
    std::vector<Page> pages;
};

} // namespace Ombrix::detail
