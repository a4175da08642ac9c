/*
 * Keeps shelves as a vector of bands ordered by y, each either taken by one owner or free, with
 * the untouched rows starting at bottom. insert places a rectangle at the used end of a fitting
 * shelf of its owner, opening a new one through open when none fits snugly. release turns an
 * owner's shelves into free bands, merges neighbouring free bands and gives trailing free rows
 * back to bottom, so that later calls to open can reuse the rows.
 */
#include "engine/render/ShelfPacker.hpp"

#include <cstddef>
#include <utility>

namespace Ombrix::detail {

ShelfPacker::ShelfPacker(int width, int height) : width(width), height(height) {}

std::optional<ShelfPacker::Spot> ShelfPacker::insert(int rectWidth, int rectHeight,
                                                     std::uint32_t owner) {
    if (rectWidth > width || rectHeight > height) {
        return std::nullopt;
    }
    // The lowest fitting shelf, first among those not much taller than the rectangle, which
    // would waste most of their height on it.
    int snug = -1;
    int any = -1;
    for (std::size_t i = 0; i < shelves.size(); ++i) {
        const Shelf& shelf = shelves[i];
        if (shelf.free || shelf.owner != owner || shelf.height < rectHeight ||
            width - shelf.used < rectWidth) {
            continue;
        }
        const int index = static_cast<int>(i);
        // any is the shortest fitting shelf; with the strict comparison the first of equal heights
        // wins.
        if (any < 0 || shelf.height < shelves[static_cast<std::size_t>(any)].height) {
            any = index;
        }
        // Snug means at most twice the rectangle's height: for a rectangle 10 high, a shelf of 20
        // is snug and one of 21 is not.
        if (shelf.height <= rectHeight * 2 &&
            (snug < 0 || shelf.height < shelves[static_cast<std::size_t>(snug)].height)) {
            snug = index;
        }
    }
    // A snug shelf first, then a new shelf, and only then a taller one, so tall shelves take short
    // rectangles only when the area has no rows left.
    int chosen = snug;
    if (chosen < 0) {
        chosen = open(rectHeight, owner);
    }
    if (chosen < 0) {
        chosen = any;
    }
    if (chosen < 0) {
        return std::nullopt;
    }
    Shelf& shelf = shelves[static_cast<std::size_t>(chosen)];
    // Rectangles fill a shelf from the left, so x is the width already used.
    const Spot spot{shelf.used, shelf.y};
    shelf.used += rectWidth;
    return spot;
}

int ShelfPacker::open(int rows, std::uint32_t owner) {
    int gap = -1;
    for (std::size_t i = 0; i < shelves.size(); ++i) {
        const Shelf& shelf = shelves[i];
        // Best fit: the shortest free band at least rows high.
        if (shelf.free && shelf.height >= rows &&
            (gap < 0 || shelf.height < shelves[static_cast<std::size_t>(gap)].height)) {
            gap = static_cast<int>(i);
        }
    }
    if (gap >= 0) {
        const auto at = static_cast<std::size_t>(gap);
        const Shelf left = shelves[at];
        // The new shelf takes the top of the gap and the rest stays free right after it, keeping
        // the order by y: a gap at y 40 of 30 rows, opened for 12, gives a shelf over 40 to 51 and
        // a free band of 18 from 52.
        shelves[at] = {left.y, rows, 0, owner, false};
        if (left.height > rows) {
            shelves.insert(shelves.begin() + gap + 1,
                           Shelf{left.y + rows, left.height - rows, 0, 0, true});
        }
        return gap;
    }
    // No gap fits: the shelf goes below the others if enough rows remain.
    if (height - bottom < rows) {
        return -1;
    }
    shelves.push_back({bottom, rows, 0, owner, false});
    bottom += rows;
    return static_cast<int>(shelves.size()) - 1;
}

std::vector<ShelfPacker::Rows> ShelfPacker::release(std::uint32_t owner) {
    std::vector<Rows> released;
    std::vector<Shelf> kept;
    kept.reserve(shelves.size());
    // Taken by value, so it can be turned free before it is merged.
    for (Shelf shelf : shelves) {
        if (!shelf.free && shelf.owner == owner) {
            released.push_back({shelf.y, shelf.height});
            shelf = {shelf.y, shelf.height, 0, 0, true};
        }
        // Neighbouring free rows make one gap, which takes taller shelves.
        if (shelf.free && !kept.empty() && kept.back().free) {
            kept.back().height += shelf.height;
        } else {
            kept.push_back(shelf);
        }
    }
    // Free rows at the bottom are no gap but the open space below the shelves.
    if (!kept.empty() && kept.back().free) {
        // Rows from this band down become open space again.
        bottom = kept.back().y;
        kept.pop_back();
    }
    shelves = std::move(kept);
    return released;
}

int ShelfPacker::getUsedHeight() const {
    int rows = 0;
    for (const Shelf& shelf : shelves) {
        // Free bands do not count, nor do the rows below bottom.
        rows += shelf.free ? 0 : shelf.height;
    }
    return rows;
}

} // namespace Ombrix::detail
