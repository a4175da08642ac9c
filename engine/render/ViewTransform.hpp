#pragma once

#include <Ombrix/render/View.hpp>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace Ombrix::detail {

/// Maps world coordinates seen through `view` to the pixels of a target of `size` pixels.
[[nodiscard]] glm::mat4 worldToTarget(const View& view, glm::vec2 size);

} // namespace Ombrix::detail
