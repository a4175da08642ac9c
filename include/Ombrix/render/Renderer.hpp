#pragma once

#include <Ombrix/render/View.hpp>

#include <glm/vec4.hpp>

namespace Ombrix {

/// How a draw's colour (src, with alpha a) meets what the target holds (dst). The alpha the
/// target keeps is composed as an image drawn over another: a + dst alpha × (1 - a) for Alpha,
/// a + dst alpha for Add, a × dst alpha for Multiply.
enum class BlendMode {
    None,    ///< src replaces dst
    Alpha,   ///< src × a + dst × (1 - a)
    Add,     ///< src × a + dst
    Multiply ///< src × dst
};

/// What all drawing shares: clearing the target, the blend mode and the view, for sprites,
/// batches and text alike. It works on the render context that Application::run opens with the
/// window, from loadContent() to the end of the run; called without one, each operation logs
/// one Error line and does nothing.
class Renderer {
public:
    Renderer() = delete;

    /// Fills the whole current target (the window, or a render texture between its begin()
    /// and end()) with `colour`: red, green, blue, alpha in 0-1.
    static void clear(const glm::vec4& colour);
    /// Every later draw blends so, and leaves the mode in force. Until a game chooses a mode,
    /// sprites and batches leave blending as it is, and text turns alpha blending on for itself
    /// and off again after.
    static void setBlendMode(BlendMode mode);
    /// Every later draw into the current target shows the world through `view`, until
    /// resetView() or until the target ends: a render texture starts in its own pixels and its
    /// view ends with it.
    static void setView(const View& view);
    /// Back to the current target's pixels: for the window, window pixels that follow its size.
    static void resetView();
    /// The view in force for the current target; without one set, the view of its pixels.
    [[nodiscard]] static const View& getView();
};

} // namespace Ombrix
