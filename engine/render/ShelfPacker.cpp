#include "engine/render/ShelfPacker.hpp"

namespace Ombrix::detail {

ShelfPacker::ShelfPacker(int width, int height) : width(width), height(height) {}

std::optional<ShelfPacker::Spot> ShelfPacker::insert(int rectWidth, int rectHeight) {
    if (rectWidth > width || rectHeight > height) {
        return std::nullopt;
    }
    // The lowest fitting shelf, first among those not much taller than the rectangle, which
    // would waste most of their height on it.
    Shelf* snug = nullptr;
    Shelf* any = nullptr;
    for (Shelf& shelf : shelves) {
        if (shelf.height < rectHeight || width - shelf.used < rectWidth) {
            continue;
        }
        if (any == nullptr || shelf.height < any->height) {
            any = &shelf;
        }
        if (shelf.height <= rectHeight * 2 && (snug == nullptr || shelf.height < snug->height)) {
            snug = &shelf;
        }
    }
    Shelf* chosen = snug;
    if (chosen == nullptr && height - bottom >= rectHeight) {
        shelves.push_back({bottom, rectHeight, 0});
        bottom += rectHeight;
        chosen = &shelves.back();
    }
    if (chosen == nullptr) {
        chosen = any;
    }
    if (chosen == nullptr) {
        return std::nullopt;
    }
    const Spot spot{chosen->used, chosen->y};
    chosen->used += rectWidth;
    return spot;
}

} // namespace Ombrix::detail
