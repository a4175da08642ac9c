#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace Ombrix::detail {

/// Packs rectangles into a fixed area in rows ("shelves"): a rectangle goes on the lowest
/// shelf of its owner that is tall enough and has room left, else on a new shelf in the lowest
/// rows free for it. Glyphs of one font have similar heights, so shelves waste little, and an
/// owner's shelves hold nothing else, so that releasing them frees their rows whole.
class ShelfPacker {
public:
    struct Spot {
        int x;
        int y;
    };
    /// Rows y to y + height - 1 across the whole width.
    struct Rows {
        int y;
        int height;
    };

    ShelfPacker(int width, int height);

    /// Where a `width` x `height` rectangle of `owner` goes; nothing when the area has no room
    /// left for it.
    [[nodiscard]] std::optional<Spot> insert(int width, int height, std::uint32_t owner = 0);
    /// Frees the shelves of `owner`, whose rows it returns: they take new shelves again.
    std::vector<Rows> release(std::uint32_t owner);
    /// Rows taken by shelves.
    [[nodiscard]] int getUsedHeight() const;

private:
    struct Shelf {
        int y;
        int height;
        int used;
        std::uint32_t owner;
        bool free; // rows a released shelf left, open to a new one
    };

    // A new shelf `rows` high for `owner`: in the smallest free rows that fit, else below the
    // others; its index, or -1.
    int open(int rows, std::uint32_t owner);

    int width;
    int height;
    int bottom = 0;
    // In order of y, each starting where the one before ends.
    std::vector<Shelf> shelves;
};

} // namespace Ombrix::detail
