/*
 * Keeps up to four menu entries in fixed grid cells and turns pointer events into hover flags and
 * launches. Each point is tested against every entry's frame-sized box in slot order.
 */
#include "MenuGrid.hpp"

#include <Ombrix/log/Log.hpp>

#include <stdexcept>
#include <utility>

namespace Demo {

void MenuGrid::addItem(std::string name, std::shared_ptr<Ombrix::Texture> thumbnail,
                       std::function<void()> action) {
    if (itemCount == capacity) {
        throw std::length_error("The menu has room for four entries.");
    }
    const int index = itemCount++;
    // Two columns 280 apart and rows 200 apart: slot 3 gives 140 + 280 × 1 = 420 and 180 + 200 × 1
    // = 380.
    const int x = 140 + 280 * (index % 2);
    const int y = 180 + 200 * (index / 2);
    items[static_cast<std::size_t>(index)] =
        std::make_shared<MenuItem>(x, y, std::move(name), std::move(thumbnail), std::move(action));
}

std::shared_ptr<MenuItem> MenuGrid::itemAt(int px, int py) const {
    for (int index = 0; index < itemCount; ++index) {
        const auto& item = items[static_cast<std::size_t>(index)];
        // Both edges are inclusive, so a box spans frameWidth + 1 pixels; where boxes overlap, the
        // earlier slot wins.
        if (item->x <= px && px <= item->x + frameWidth && item->y <= py &&
            py <= item->y + frameHeight) {
            return item;
        }
    }
    return nullptr;
}

void MenuGrid::onMouseMove(const Ombrix::MouseMoveEvent& event) {
    for (int index = 0; index < itemCount; ++index) {
        items[static_cast<std::size_t>(index)]->hovered = false;
    }
    if (const auto item = itemAt(event.x, event.y)) {
        item->hovered = true;
    }
}

void MenuGrid::onMouseButton(const Ombrix::MouseButtonEvent& event) {
    if (event.pressed || event.button != Ombrix::MouseButton::Left) {
        return;
    }
    // Held here: the action may replace the state that owns this grid.
    if (const auto item = itemAt(event.x, event.y)) {
        Ombrix::gLogger->log(Ombrix::Info, "Launching Mini-Game: " + item->name);
        item->action();
    }
}

glm::ivec2 MenuGrid::captionPen(const MenuItem& item, int textWidth) const {
    // Integer halves truncate: a 200-wide frame with 81-pixel text puts the pen 59 pixels in.
    return {item.x + (frameWidth - textWidth) / 2, item.y + frameHeight - 20};
}

} // namespace Demo
