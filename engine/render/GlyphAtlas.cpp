#include "engine/render/GlyphAtlas.hpp"

#include <algorithm>
#include <cstring>

namespace Ombrix::detail {

namespace {

std::size_t texelBytes(bool colour) {
    return colour ? 4 : 1;
}

} // namespace

GlyphAtlas::Page::Page(bool colour)
    : colour(colour), packer(pageSize, pageSize),
      texels(static_cast<std::size_t>(pageSize) * pageSize * texelBytes(colour), 0) {}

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
            Page& candidate = pages[static_cast<std::size_t>(page)];
            if (candidate.colour == bitmap.isColour()) {
                spot = candidate.packer.insert(width, height);
            }
        }
        if (!spot) {
            pages.emplace_back(bitmap.isColour());
            spot = pages.back().packer.insert(width, height);
            page = getPageCount();
        }
        glyph.page = page - 1;
        glyph.x = spot->x + padding;
        glyph.y = spot->y + padding;
        glyph.width = bitmap.width;
        glyph.height = bitmap.rows;
        write(pages[static_cast<std::size_t>(glyph.page)], glyph,
              bitmap.isColour() ? bitmap.rgba : bitmap.coverage);
    }
    return glyphs.insert_or_assign(key, glyph).first->second;
}

std::size_t GlyphAtlas::getPageBytes() const {
    std::size_t bytes = 0;
    for (const Page& page : pages) {
        bytes += page.texels.size();
    }
    return bytes;
}

const std::uint8_t* GlyphAtlas::getTexels(int page) const {
    return pages.at(static_cast<std::size_t>(page)).texels.data();
}

bool GlyphAtlas::isColour(int page) const {
    return pages.at(static_cast<std::size_t>(page)).colour;
}

std::vector<DirtyRect> GlyphAtlas::takeDirty() {
    std::vector<DirtyRect> dirty;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        Page& page = pages[i];
        if (page.left < page.right) {
            dirty.push_back({static_cast<int>(i), page.left, page.top, page.right - page.left,
                             page.bottom - page.top});
            page.left = pageSize;
            page.top = pageSize;
            page.right = 0;
            page.bottom = 0;
        }
    }
    return dirty;
}

void GlyphAtlas::write(Page& page, const AtlasGlyph& glyph,
                       const std::vector<std::uint8_t>& texels) {
    const std::size_t bytes = texelBytes(page.colour);
    for (int row = 0; row < glyph.height; ++row) {
        std::memcpy(page.texels.data() + (static_cast<std::size_t>(glyph.y + row) * pageSize +
                                          static_cast<std::size_t>(glyph.x)) *
                                             bytes,
                    texels.data() + static_cast<std::size_t>(row) * glyph.width * bytes,
                    static_cast<std::size_t>(glyph.width) * bytes);
    }
    page.left = std::min(page.left, glyph.x);
    page.top = std::min(page.top, glyph.y);
    page.right = std::max(page.right, glyph.x + glyph.width);
    page.bottom = std::max(page.bottom, glyph.y + glyph.height);
}

} // namespace Ombrix::detail
