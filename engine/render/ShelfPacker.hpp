#pragma once

#include <optional>
#include <vector>

namespace Ombrix::detail {

/// Packs rectangles into a fixed area in rows ("shelves"): a rectangle goes on the lowest
/// shelf that is tall enough and has room left, else on a new shelf below the others.
/// Glyphs of one font have similar heights, so shelves waste little.
class ShelfPacker {
public:
    struct Spot {
        int x;
        int y;
    };

    ShelfPacker(int width, int height);

    /// Where a `width` x `height` rectangle goes; nothing when the area has no room left for it.
    [[nodiscard]] std::optional<Spot> insert(int width, int height);

private:
    struct Shelf {
        int y;
        int height;
        int used;
    };

    int width;
    int height;
    int bottom = 0;
    std::vector<Shelf> shelves;
};

} // namespace Ombrix::detail
