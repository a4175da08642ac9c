#pragma once

#include "demo/MenuGrid.hpp"
#include <Ombrix/core/State.hpp>
#include <Ombrix/events/Subscription.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/Texture.hpp>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Demo {

/// The main menu: a background, up to four mini-game entries and the credit line. Hovering an
/// entry darkens its caption; releasing the left button over it launches its mini-game.
class MenuState : public Ombrix::State {
public:
    static const std::string creditText;

    /// Loads the menu's images and font, adds the "Hidden" entry and subscribes to mouse
    /// motion and buttons for as long as it lives. The entry's games are seeded with
    /// `hiddenSeed` when given, from the platform's random device otherwise. Logs at Fatal and
    /// throws std::runtime_error without a background or a frame image.
    explicit MenuState(std::optional<std::uint32_t> hiddenSeed = std::nullopt);
    ~MenuState() override = default;

    /// Appends an entry in the next free grid cell.
    void addItem(std::string name, std::shared_ptr<Ombrix::Texture> thumbnail,
                 std::function<void()> action);

    void render() override;

    void onMouseButton(const Ombrix::MouseButtonEvent& event);
    void onMouseMove(const Ombrix::MouseMoveEvent& event);

    [[nodiscard]] const MenuGrid& getGrid() const { return grid; }

    /// The pen of the credit line `textWidth` wide in a `width` × `height` window: it ends 12
    /// pixels from the right edge, its baseline 12 pixels above the bottom.
    [[nodiscard]] static glm::ivec2 creditPen(int width, int height, int textWidth);
    /// A caption's colour: darker under the pointer.
    [[nodiscard]] static glm::vec4 captionColour(bool hovered);

private:
    std::shared_ptr<Ombrix::FreeTypeFont> font;
    std::shared_ptr<Ombrix::Sprite> background;
    std::shared_ptr<Ombrix::Texture> itemFrame;
    Ombrix::Subscription clicks;
    Ombrix::Subscription moves;
    MenuGrid grid;
};

} // namespace Demo
