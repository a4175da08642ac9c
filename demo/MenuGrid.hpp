#pragma once

#include "demo/MenuItem.hpp"
#include <Ombrix/events/Event.hpp>

#include <glm/vec2.hpp>

#include <array>
#include <memory>

namespace Demo {

/// The menu's entries on their two-column grid, and what the pointer does to them. Every
/// entry's hit box has the size of the frame image drawn under it, far edges included.
class MenuGrid {
public:
    static constexpr int capacity = 4;

    MenuGrid() = default;
    MenuGrid(int frameWidth, int frameHeight) : frameWidth(frameWidth), frameHeight(frameHeight) {}

    /// Puts an entry in the next free cell: (140, 180), (420, 180), (140, 380), (420, 380).
    /// Throws std::length_error when all four are taken.
    void addItem(std::string name, std::shared_ptr<Ombrix::Texture> thumbnail,
                 std::function<void()> action);

    /// The first entry whose hit box holds (px, py), or null.
    [[nodiscard]] std::shared_ptr<MenuItem> itemAt(int px, int py) const;
    /// Marks the entry under the pointer, and only that one, as hovered.
    void onMouseMove(const Ombrix::MouseMoveEvent& event);
    /// A left-button release over an entry logs its launch and runs its action.
    void onMouseButton(const Ombrix::MouseButtonEvent& event);

    /// The pen for a caption `textWidth` pixels wide: centred over the frame, baseline 20
    /// pixels above the frame's bottom.
    [[nodiscard]] glm::ivec2 captionPen(const MenuItem& item, int textWidth) const;

    [[nodiscard]] int getItemCount() const { return itemCount; }
    /// Slot `index`, 0 to 3; empty from getItemCount() on.
    [[nodiscard]] const std::shared_ptr<MenuItem>& getItem(int index) const {
        return items[static_cast<std::size_t>(index)];
    }

private:
    int frameWidth = 0;
    int frameHeight = 0;
    int itemCount = 0;
    std::array<std::shared_ptr<MenuItem>, capacity> items;
};

} // namespace Demo
