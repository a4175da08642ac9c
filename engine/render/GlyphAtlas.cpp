/*
 * Packs rasterised glyphs into square texel pages, each either single-byte coverage or four-byte
 * RGBA, and keeps a map from a face-and-glyph key to where each glyph sits. add places a glyph
 * with the ShelfPacker and copies its texels in, and release drops a face's glyphs and clears or
 * frees their rows. Each page tracks a dirty rectangle that write and release widen and takeDirty
 * hands out and resets, so only changed texels need uploading.
 */
#include "engine/render/GlyphAtlas.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Ombrix::detail {

namespace {

// Bytes per texel: 4 for a colour page's RGBA, 1 for a coverage page.
std::size_t texelBytes(bool colour) {
    return colour ? 4 : 1;
}

} // namespace

GlyphAtlas::Page::Page(bool colour)
    : colour(colour), packer(pageSize, pageSize),
      texels(static_cast<std::size_t>(pageSize) * pageSize * texelBytes(colour), 0) {}

// The face id fills the high 32 bits and the glyph index the low 32, so face 3, glyph 7 gives
// 0x0000000300000007; release matches faces by shifting the key back down.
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
    // An empty or oversized glyph keeps its offsets but gets no place in any page.
    if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.width <= maxExtent &&
        bitmap.rows <= maxExtent) {
        const int width = bitmap.width + 2 * padding;
        const int height = bitmap.rows + 2 * padding;
        const auto face = static_cast<std::uint32_t>(key >> 32);
        // Earlier pages first: they may still have room for a small glyph.
        std::optional<ShelfPacker::Spot> spot;
        std::size_t page = 0;
        // The loop increments `page` after the insert that succeeds, so `page` ends one past the
        // page used.
        for (; page < pages.size() && !spot; ++page) {
            Page& candidate = pages[page];
            if (!candidate.free() && candidate.colour == bitmap.isColour()) {
                spot = candidate.packer.insert(width, height, face);
            }
        }
        if (!spot) {
            // A page whose glyphs all went, else a new one.
            page = 0;
            while (page < pages.size() && !pages[page].free()) {
                ++page;
            }
            if (page == pages.size()) {
                pages.emplace_back(bitmap.isColour());
            } else {
                // Its texture, if it still has one, holds the glyphs that went: all of it is
                // written anew.
                pages[page] = Page(bitmap.isColour());
                pages[page].left = 0;
                pages[page].top = 0;
                pages[page].right = pageSize;
                pages[page].bottom = pageSize;
            }
            // The post-increment keeps `page` one past the chosen page here too, so the
            // subtraction below fits both paths.
            spot = pages[page++].packer.insert(width, height, face);
        }
        // Undoes that one-past offset, giving the page's index.
        glyph.page = static_cast<int>(page) - 1;
        // The glyph sits inside its padded spot, so neighbours sampled with filtering never bleed
        // into it.
        glyph.x = spot->x + padding;
        glyph.y = spot->y + padding;
        glyph.width = bitmap.width;
        glyph.height = bitmap.rows;
        write(pages[static_cast<std::size_t>(glyph.page)], glyph,
              bitmap.isColour() ? bitmap.rgba : bitmap.coverage);
    }
    // A key added again replaces the stored entry; the old texels stay in their page until their
    // face is released.
    return glyphs.insert_or_assign(key, glyph).first->second;
}

void GlyphAtlas::release(std::uint32_t face) {
    for (auto glyph = glyphs.begin(); glyph != glyphs.end();) {
        glyph = (glyph->first >> 32) == face ? glyphs.erase(glyph) : std::next(glyph);
    }
    for (Page& page : pages) {
        if (page.free()) {
            continue;
        }
        const std::vector<ShelfPacker::Rows> released = page.packer.release(face);
        // With nothing left on the page, it gives up its texels and its dirty rectangle is
        // emptied; getPageBytes then counts it as zero.
        if (page.packer.getUsedHeight() == 0) {
            // Its texels go, and with them what it had yet to upload.
            std::vector<std::uint8_t>().swap(page.texels);
            page.left = pageSize;
            page.top = pageSize;
            page.right = 0;
            page.bottom = 0;
            continue;
        }
        // Emptied, so that the padding of glyphs put there later is empty in the texture too.
        const std::size_t rowBytes = static_cast<std::size_t>(pageSize) * texelBytes(page.colour);
        // Released rows are whole-width bands, so the dirty rectangle spans the page's full width.
        for (const ShelfPacker::Rows& rows : released) {
            std::memset(page.texels.data() + static_cast<std::size_t>(rows.y) * rowBytes, 0,
                        static_cast<std::size_t>(rows.height) * rowBytes);
            page.left = 0;
            page.right = pageSize;
            page.top = std::min(page.top, rows.y);
            page.bottom = std::max(page.bottom, rows.y + rows.height);
        }
    }
}

int GlyphAtlas::getPageCount() const {
    return static_cast<int>(
        std::count_if(pages.begin(), pages.end(), [](const Page& page) { return !page.free(); }));
}

std::size_t GlyphAtlas::getPageBytes() const {
    std::size_t bytes = 0;
    for (const Page& page : pages) {
        // Capacity, not size, so this counts the memory actually held.
        bytes += page.texels.capacity();
    }
    return bytes;
}

std::size_t GlyphAtlas::getUsedArea() const {
    std::size_t area = 0;
    for (const Page& page : pages) {
        // Shelves span the whole page width, so used height times pageSize is the area taken.
        area += static_cast<std::size_t>(page.packer.getUsedHeight()) * pageSize;
    }
    return area;
}

const std::uint8_t* GlyphAtlas::getTexels(int page) const {
    // at() throws std::out_of_range for a page index that was never made.
    const Page& chosen = pages.at(static_cast<std::size_t>(page));
    return chosen.free() ? nullptr : chosen.texels.data();
}

bool GlyphAtlas::isColour(int page) const {
    return pages.at(static_cast<std::size_t>(page)).colour;
}

std::vector<DirtyRect> GlyphAtlas::takeDirty() {
    std::vector<DirtyRect> dirty;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        Page& page = pages[i];
        // left at or past right means nothing changed since the last call.
        if (page.left < page.right) {
            dirty.push_back({static_cast<int>(i), page.left, page.top, page.right - page.left,
                             page.bottom - page.top});
            // Reset to an inverted rectangle so the next min and max calls in write or release
            // shrink it onto the first change.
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
        // Source rows are tightly packed at the glyph's width; destination rows are pageSize
        // texels apart.
        std::memcpy(page.texels.data() + (static_cast<std::size_t>(glyph.y + row) * pageSize +
                                          static_cast<std::size_t>(glyph.x)) *
                                             bytes,
                    texels.data() + static_cast<std::size_t>(row) * glyph.width * bytes,
                    static_cast<std::size_t>(glyph.width) * bytes);
    }
    // The rectangle grows over the glyph alone, since its padding was already zero.
    page.left = std::min(page.left, glyph.x);
    page.top = std::min(page.top, glyph.y);
    page.right = std::max(page.right, glyph.x + glyph.width);
    page.bottom = std::max(page.bottom, glyph.y + glyph.height);
}

} // namespace Ombrix::detail
