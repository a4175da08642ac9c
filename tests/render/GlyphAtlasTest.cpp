#include "engine/render/GlyphAtlas.hpp"

#include "engine/render/ShelfPacker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Ombrix::detail::AtlasGlyph;
using Ombrix::detail::DirtyRect;
using Ombrix::detail::GlyphAtlas;
using Ombrix::detail::GlyphBitmap;
using Ombrix::detail::ShelfPacker;

GlyphBitmap bitmap(int width, int rows, std::uint8_t value) {
    GlyphBitmap glyph;
    glyph.width = width;
    glyph.rows = rows;
    glyph.left = -width / 4;
    glyph.top = rows;
    glyph.coverage.assign(static_cast<std::size_t>(width) * rows, value);
    return glyph;
}

bool apart(const AtlasGlyph& a, const AtlasGlyph& b) {
    // The padding belongs to each glyph.
    const int pad = GlyphAtlas::padding;
    return a.page != b.page || a.x + a.width + pad <= b.x - pad ||
           b.x + b.width + pad <= a.x - pad || a.y + a.height + pad <= b.y - pad ||
           b.y + b.height + pad <= a.y - pad;
}

TEST(ShelfPacker, FillsRowsThenRefusesWhatNoLongerFits) {
    ShelfPacker packer(10, 10);
    EXPECT_EQ(packer.insert(11, 1), std::nullopt);
    for (int y = 0; y < 10; y += 5) {
        for (int x = 0; x < 10; x += 5) {
            const auto spot = packer.insert(5, 5);
            ASSERT_TRUE(spot);
            EXPECT_EQ(spot->x, x);
            EXPECT_EQ(spot->y, y);
        }
    }
    EXPECT_EQ(packer.insert(1, 1), std::nullopt);
}

// Shelves keep to their owner; released ones leave rows that new shelves take, neighbouring
// free rows joining, and free rows at the bottom give the space below back.
TEST(ShelfPacker, ReleasedShelvesLeaveRowsForNewOnes) {
    ShelfPacker packer(10, 10);
    const auto spot = [&](int width, int height, std::uint32_t owner) {
        const auto found = packer.insert(width, height, owner);
        return found ? std::make_pair(found->x, found->y) : std::make_pair(-1, -1);
    };
    EXPECT_EQ(spot(4, 3, 1), std::make_pair(0, 0));
    EXPECT_EQ(spot(4, 3, 2), std::make_pair(0, 3)); // not on the shelf of owner 1
    EXPECT_EQ(spot(4, 3, 1), std::make_pair(4, 0));
    EXPECT_EQ(packer.getUsedHeight(), 6);
    packer.release(1);
    EXPECT_EQ(packer.getUsedHeight(), 3);
    EXPECT_EQ(spot(5, 2, 3), std::make_pair(0, 0)); // in the rows owner 1 left
    EXPECT_EQ(spot(4, 4, 3), std::make_pair(0, 6));
    packer.release(2);
    // Row 2 and rows 3-5 make one gap of 4.
    EXPECT_EQ(spot(10, 4, 4), std::make_pair(0, 2));
    packer.release(3);
    packer.release(4);
    EXPECT_EQ(packer.getUsedHeight(), 0);
    EXPECT_EQ(spot(10, 10, 5), std::make_pair(0, 0));
}

bool inside(const AtlasGlyph& glyph, const DirtyRect& rect) {
    return glyph.page == rect.page && glyph.x >= rect.x && glyph.y >= rect.y &&
           glyph.x + glyph.width <= rect.x + rect.width &&
           glyph.y + glyph.height <= rect.y + rect.height;
}

// Thousands of glyphs of mixed sizes, as CJK at several sizes gives them: every one keeps its
// place and its texels, none overlaps another, and pages are added as they fill. Each batch of
// additions leaves one rectangle per page it wrote to, around every glyph it added.
TEST(GlyphAtlas, PacksThousandsOfGlyphsIntoNewPagesWithoutLosingOne) {
    GlyphAtlas atlas;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> extent(1, 90);
    std::vector<AtlasGlyph> placed;
    std::vector<std::uint8_t> values;
    constexpr unsigned int count = 3000;
    unsigned int since = 0;
    for (unsigned int glyph = 0; glyph < count; ++glyph) {
        values.push_back(static_cast<std::uint8_t>(glyph % 251 + 1));
        const GlyphBitmap source = bitmap(extent(random), extent(random), values.back());
        placed.push_back(atlas.add(GlyphAtlas::key(1, glyph), source));
        if (glyph % 500 == 0 || glyph + 1 == count) {
            const std::vector<DirtyRect> dirty = atlas.takeDirty();
            for (std::size_t i = 1; i < dirty.size(); ++i) {
                EXPECT_LT(dirty[i - 1].page, dirty[i].page);
            }
            for (unsigned int added = since; added <= glyph; ++added) {
                EXPECT_TRUE(std::any_of(dirty.begin(), dirty.end(), [&](const DirtyRect& rect) {
                    return inside(placed[added], rect);
                })) << added;
            }
            since = glyph + 1;
        }
        EXPECT_EQ(placed.back().width, source.width);
        EXPECT_EQ(placed.back().left, source.left);
    }
    EXPECT_TRUE(atlas.takeDirty().empty());
    EXPECT_GT(atlas.getPageCount(), 3);
    EXPECT_EQ(atlas.getPageBytes(), static_cast<std::size_t>(atlas.getPageCount()) * 1024 * 1024);
    ASSERT_EQ(atlas.getGlyphCount(), count);
    for (unsigned int glyph = 0; glyph < count; ++glyph) {
        const AtlasGlyph* found = atlas.find(GlyphAtlas::key(1, glyph));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->x, placed[glyph].x);
        EXPECT_EQ(found->page, placed[glyph].page);
        EXPECT_GE(found->x, GlyphAtlas::padding);
        EXPECT_GE(found->y, GlyphAtlas::padding);
        EXPECT_LE(found->x + found->width + GlyphAtlas::padding, GlyphAtlas::pageSize);
        EXPECT_LE(found->y + found->height + GlyphAtlas::padding, GlyphAtlas::pageSize);
        // Its texels, and the padding around them still empty.
        const std::uint8_t* texels = atlas.getTexels(found->page);
        const auto at = [&](int x, int y) {
            return texels[static_cast<std::size_t>(y) * GlyphAtlas::pageSize +
                          static_cast<std::size_t>(x)];
        };
        EXPECT_EQ(at(found->x, found->y), values[glyph]);
        EXPECT_EQ(at(found->x + found->width - 1, found->y + found->height - 1), values[glyph]);
        EXPECT_EQ(at(found->x - 1, found->y - 1), 0);
    }
    for (unsigned int a = 0; a < count; ++a) {
        for (unsigned int b = a + 1; b < count; ++b) {
            ASSERT_TRUE(apart(placed[a], placed[b])) << a << " and " << b;
        }
    }
    EXPECT_EQ(atlas.find(GlyphAtlas::key(2, 0)), nullptr);
}

TEST(GlyphAtlas, KeepsGlyphsWithoutInkOffThePages) {
    GlyphAtlas atlas;
    GlyphBitmap space;
    space.left = 3;
    const AtlasGlyph& glyph = atlas.add(GlyphAtlas::key(1, 3), space);
    EXPECT_EQ(glyph.page, -1);
    EXPECT_EQ(glyph.left, 3);
    EXPECT_EQ(atlas.getPageCount(), 0);
    EXPECT_TRUE(atlas.takeDirty().empty());
    // The largest glyph a page takes still gets one of its own.
    EXPECT_EQ(atlas.add(GlyphAtlas::key(1, 4), bitmap(GlyphAtlas::maxExtent, 5, 1)).page, 0);
    EXPECT_EQ(atlas.add(GlyphAtlas::key(1, 5), bitmap(GlyphAtlas::maxExtent, 5, 1)).page, 0);
}

TEST(GlyphAtlas, KeepsColourGlyphsOnRgbaPagesOfTheirOwn) {
    GlyphAtlas atlas;
    GlyphBitmap colour;
    colour.width = 2;
    colour.rows = 2;
    colour.rgba = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    const AtlasGlyph grey = atlas.add(GlyphAtlas::key(1, 1), bitmap(3, 3, 7));
    const AtlasGlyph emoji = atlas.add(GlyphAtlas::key(2, 1), colour);
    const AtlasGlyph greyAgain = atlas.add(GlyphAtlas::key(1, 2), bitmap(3, 3, 9));
    ASSERT_EQ(atlas.getPageCount(), 2);
    EXPECT_EQ(grey.page, 0);
    EXPECT_EQ(greyAgain.page, 0);
    EXPECT_EQ(emoji.page, 1);
    EXPECT_FALSE(atlas.isColour(0));
    EXPECT_TRUE(atlas.isColour(1));
    const std::size_t texels =
        static_cast<std::size_t>(GlyphAtlas::pageSize) * GlyphAtlas::pageSize;
    EXPECT_EQ(atlas.getPageBytes(), texels * 5);
    // Rows of RGBA texels, as the bitmap gave them.
    const std::uint8_t* page = atlas.getTexels(1);
    for (int row = 0; row < 2; ++row) {
        const std::size_t at =
            (static_cast<std::size_t>(emoji.y + row) * GlyphAtlas::pageSize + emoji.x) * 4;
        EXPECT_TRUE(std::equal(page + at, page + at + 8, colour.rgba.begin() + row * 8));
    }
    EXPECT_EQ(atlas.getTexels(0)[static_cast<std::size_t>(grey.y) * GlyphAtlas::pageSize + grey.x],
              7);
    const std::vector<DirtyRect> dirty = atlas.takeDirty();
    ASSERT_EQ(dirty.size(), 2u);
    EXPECT_EQ(dirty[1].page, 1);
    EXPECT_EQ(dirty[1].width, 2);
    EXPECT_EQ(dirty[1].height, 2);
}

// Two faces' glyphs side by side; one face goes. Its glyphs are forgotten, the other's keep
// their places and texels, a third face's glyphs take the room left without new pages, and
// once every face has gone no page is left.
TEST(GlyphAtlas, ReleasedFacesLeaveRoomForOthersAndEmptyPagesGo) {
    GlyphAtlas atlas;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> extent(30, 90);
    std::vector<GlyphBitmap> bitmaps;
    for (unsigned int glyph = 0; glyph < 600; ++glyph) {
        bitmaps.push_back(
            bitmap(extent(random), extent(random), static_cast<std::uint8_t>(glyph % 200 + 1)));
        atlas.add(GlyphAtlas::key(1 + glyph % 2, glyph), bitmaps.back());
    }
    const int pages = atlas.getPageCount();
    const std::size_t area = atlas.getUsedArea();
    ASSERT_GT(pages, 2);
    atlas.release(1);
    EXPECT_EQ(atlas.getGlyphCount(), 300u);
    EXPECT_LT(atlas.getUsedArea(), area * 3 / 4);
    for (unsigned int glyph = 0; glyph < 600; ++glyph) {
        const AtlasGlyph* found = atlas.find(GlyphAtlas::key(1 + glyph % 2, glyph));
        ASSERT_EQ(found == nullptr, glyph % 2 == 0) << glyph;
        if (found != nullptr) {
            const std::uint8_t* texels = atlas.getTexels(found->page);
            ASSERT_EQ(texels[static_cast<std::size_t>(found->y) * GlyphAtlas::pageSize + found->x],
                      bitmaps[glyph].coverage[0]);
        }
    }
    for (int round = 0; round < 20; ++round) {
        const auto face = static_cast<std::uint32_t>(3 + round);
        for (unsigned int glyph = 0; glyph < 600; glyph += 2) {
            const AtlasGlyph& added = atlas.add(GlyphAtlas::key(face, glyph), bitmaps[glyph]);
            // Drawn over a released glyph, its padding is empty again.
            const std::uint8_t* texels = atlas.getTexels(added.page);
            ASSERT_EQ(
                texels[static_cast<std::size_t>(added.y - 1) * GlyphAtlas::pageSize + added.x - 1],
                0);
        }
        EXPECT_LE(atlas.getPageCount(), pages) << round;
        atlas.release(face);
    }
    atlas.release(2);
    EXPECT_EQ(atlas.getPageCount(), 0);
    EXPECT_EQ(atlas.getPageBytes(), 0u);
    EXPECT_EQ(atlas.getUsedArea(), 0u);
    EXPECT_EQ(atlas.getGlyphCount(), 0u);
    // A page made again under a number that had one is written whole.
    const int slots = atlas.getPageSlots();
    EXPECT_EQ(atlas.add(GlyphAtlas::key(30, 1), bitmaps[0]).page, 0);
    const std::vector<DirtyRect> dirty = atlas.takeDirty();
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0].width, GlyphAtlas::pageSize);
    EXPECT_EQ(dirty[0].height, GlyphAtlas::pageSize);
    EXPECT_EQ(atlas.getPageSlots(), slots);
}

} // namespace
