#include "engine/render/RenderContext.hpp"
#include "engine/render/ViewTransform.hpp"
#include <Ombrix/core/Application.hpp>
#include <Ombrix/render/View.hpp>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace Ombrix {
namespace {

// The window's pixels: the size it really has once it exists.
glm::vec2 windowSize() {
    if (const detail::RenderContext* render = detail::RenderContext::current()) {
        return glm::vec2(render->windowSize());
    }
    return {static_cast<float>(Application::getWidth()),
            static_cast<float>(Application::getHeight())};
}

// Turns `offset` clockwise on screen (y grows downwards) by `degrees`.
glm::vec2 turned(glm::vec2 offset, float degrees) {
    const float radians = glm::radians(degrees);
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return {offset.x * cosine - offset.y * sine, offset.x * sine + offset.y * cosine};
}

} // namespace

View::View(glm::vec2 center, glm::vec2 size) : center(center), size(size) {}

glm::vec2 View::mapWorldToScreen(glm::vec2 world) const {
    const glm::vec2 target = windowSize();
    return target / 2.0f + turned(world - center, rotation) * (target / size);
}

glm::vec2 View::mapScreenToWorld(glm::vec2 windowPixel) const {
    const glm::vec2 target = windowSize();
    return center + turned((windowPixel - target / 2.0f) * (size / target), -rotation);
}

glm::mat4 detail::worldToTarget(const View& view, glm::vec2 size) {
    // Read right to left: about the centre, turned, scaled to the target, to its middle.
    glm::mat4 matrix = glm::translate(glm::mat4(1.0f), glm::vec3(size / 2.0f, 0.0f));
    matrix = glm::scale(matrix, glm::vec3(size / view.getSize(), 1.0f));
    // glm turns counter-clockwise with y upwards, which is clockwise on a y-down screen.
    matrix = glm::rotate(matrix, glm::radians(view.getRotation()), glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::translate(matrix, glm::vec3(-view.getCenter(), 0.0f));
}

} // namespace Ombrix
