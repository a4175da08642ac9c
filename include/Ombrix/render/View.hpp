#pragma once

#include <glm/vec2.hpp>

namespace Ombrix {

/// A 2D camera: the rectangle of world coordinates shown across the whole target, turned about
/// its centre. World coordinates run as window pixels do, x to the right and y downwards; with
/// a size of the target's own, a centre in its middle and no rotation a view shows the target's
/// pixels. Used through Renderer::setView.
class View {
public:
    /// The world rectangle of `size` around `center`; a size with a zero component shows
    /// nothing.
    View(glm::vec2 center, glm::vec2 size);

    void setCenter(glm::vec2 center) { this->center = center; }
    void setSize(glm::vec2 size) { this->size = size; }
    /// Turns what the view shows by `degrees` clockwise on screen, about the centre: a world
    /// point right of the centre shows below it at 90.
    void setRotation(float degrees) { rotation = degrees; }

    [[nodiscard]] glm::vec2 getCenter() const { return center; }
    [[nodiscard]] glm::vec2 getSize() const { return size; }
    [[nodiscard]] float getRotation() const { return rotation; }

    /// The world point shown at a window pixel while this view is set over the window, at the
    /// window's current size (Application::getWidth, getHeight): a mouse position in the world.
    [[nodiscard]] glm::vec2 mapScreenToWorld(glm::vec2 windowPixel) const;
    /// The window pixel at which a world point shows; undone by mapScreenToWorld.
    [[nodiscard]] glm::vec2 mapWorldToScreen(glm::vec2 world) const;

private:
    glm::vec2 center;
    glm::vec2 size;
    float rotation = 0.0f;
};

} // namespace Ombrix
