#include "engine/render/GlyphAtlas.hpp"

#include <utility>

namespace Ombrix::detail {

GlyphAtlas::Key GlyphAtlas::key(std::uint32_t face, unsigned int glyph) {
    return (static_cast<Key>(face) << 32) | glyph;
}

const AtlasGlyph* GlyphAtlas::find(Key key) const {
    const auto found = glyphs.find(key);
    return found == glyphs.end() ? nullptr : &found->second;
}

const AtlasGlyph& GlyphAtlas::add(Key key, const GlyphBitmap& bitmap) {
    AtlasGlyph glyph;
    glyph.left = bitmap.left;
    glyph.top = bitmap.top;
    if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.width <= maxExtent &&
        bitmap.rows <= maxExtent) {
        const int width = bitmap.width + 2 * padding;
        const int height = bitmap.rows + 2 * padding;
        // Earlier pages first: they may still have room for a small glyph.
        std::optional<ShelfPacker::Spot> spot;
        int page = 0;
        for (; page < getPageCount() && !spot; ++page) {
            spot = packers[static_cast<std::size_t>(page)].insert(width, height);
        }
        if (!spot) {
            packers.emplace_back(pageSize, pageSize);
            spot = packers.back().insert(width, height);
            page = getPageCount();
        }
        glyph.page = page - 1;
        glyph.x = spot->x + padding;
        glyph.y = spot->y + padding;
        glyph.width = bitmap.width;
        glyph.height = bitmap.rows;
        pending.push_back(
            {glyph.page, glyph.x, glyph.y, glyph.width, glyph.height, bitmap.coverage});
    }
    return glyphs.insert_or_assign(key, glyph).first->second;
}

std::size_t GlyphAtlas::getPageBytes() const {
    return packers.size() * static_cast<std::size_t>(pageSize) * pageSize;
}

std::vector<PendingGlyph> GlyphAtlas::takePending() {
    return std::exchange(pending, {});
}

} // namespace Ombrix::detail
