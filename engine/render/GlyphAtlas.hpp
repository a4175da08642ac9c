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

/// A glyph bitmap placed in the atlas and not yet copied to its page's texture.
struct PendingGlyph {
    int page;
    int x;
    int y;
    int width;
    int height;
    std::vector<std::uint8_t> coverage;
};

/// The CPU side of the glyph atlas: square pages of pageSize texels, packed glyph by glyph as
/// they are first used; a glyph that fits no page opens a new one, so none is ever dropped.
/// Bitmaps wait in a queue until the GL side takes them.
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
    /// Stores `bitmap` under `key` (at most maxExtent either way) and queues its texels.
    const AtlasGlyph& add(Key key, const GlyphBitmap& bitmap);

    [[nodiscard]] int getPageCount() const { return static_cast<int>(packers.size()); }
    [[nodiscard]] std::size_t getGlyphCount() const { return glyphs.size(); }
    /// Bytes of the pages' textures: one byte per texel.
    [[nodiscard]] std::size_t getPageBytes() const;
    /// The bitmaps placed since the last call, in placement order.
    [[nodiscard]] std::vector<PendingGlyph> takePending();

private:
    std::unordered_map<Key, AtlasGlyph> glyphs;
    std::vector<ShelfPacker> packers;
    std::vector<PendingGlyph> pending;
};

} // namespace Ombrix::detail
