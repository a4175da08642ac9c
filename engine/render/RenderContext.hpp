#pragma once

#include "engine/render/QuadProgram.hpp"
#include "engine/render/QuadStream.hpp"
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/View.hpp>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Ombrix {
class Texture;
} // namespace Ombrix

namespace Ombrix::detail {

/// What the engine's drawing shares for the life of one GL context: the quad programs, the one
/// streamed vertex buffer, the projection × view, the blend mode the game chose, and the stack
/// of targets, the window at the bottom and render textures begun over it. Application::run
/// opens it right after GLEW starts and releases it before it deletes the GL context; tests
/// open one with their own context. One is open at a time.
class RenderContext {
public:
    /// The current target's projection × view, and a number that changes whenever it does.
    struct Transform {
        glm::mat4 matrix{1.0f};
        std::uint64_t generation = 0;
    };

    /// Opens the render context of the current GL context; makes no GL call. Throws
    /// std::logic_error when one is open already.
    RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;
    /// Ends the render textures still begun, deletes the programs and the stream, then ends the
    /// life that GL objects made under it watch.
    ~RenderContext();

    /// The open render context, or null: the cheap way to ask whether GL may be called.
    [[nodiscard]] static RenderContext* current();
    /// The open one, or null after an Error line that `operation` needs a GL context.
    [[nodiscard]] static RenderContext* require(const char* operation);
    /// What a GL object made now keeps: a life that ends with the open render context (none
    /// without one). The object deletes its GL names only while it lasts, so that none is
    /// deleted without a GL context, nor in a later one where the name means something else.
    [[nodiscard]] static std::weak_ptr<const void> life();

    [[nodiscard]] QuadProgram& spriteProgram() { return sprite; }
    [[nodiscard]] QuadProgram& batchProgram() { return batch; }
    [[nodiscard]] QuadProgram& fontProgram() { return font; }
    /// The batch's program for glyph pages: it draws only the glyphs' own pixels.
    [[nodiscard]] QuadProgram& textProgram() { return text; }
    /// The same for pages of colour glyphs, which keep their own colours.
    [[nodiscard]] QuadProgram& colourTextProgram() { return colourText; }
    [[nodiscard]] QuadStream& stream() { return quads; }
    /// A 1 x 1 white texture: what a game's batch shader samples for a shape.
    [[nodiscard]] unsigned int whiteTexture();

    /// The current target's projection (its pixels, origin at the top left, y downwards) times
    /// its view. The window's follows windowSize().
    const Transform& transform();

    /// The current target's size in pixels: a render texture's, or windowSize().
    [[nodiscard]] glm::ivec2 targetSize() const { return sizeOf(targets.back()); }
    /// Whether the current target keeps its top row first in GL's row order: a render texture
    /// does, the window keeps its bottom row first.
    [[nodiscard]] bool targetTopRowFirst() const { return targets.back().owner != nullptr; }
    /// The pixels the window's drawing covers: what Application last told resizeWindow(), the
    /// size of the window that exists; before it has (a context of a test or a tool's own),
    /// Application's stored size.
    [[nodiscard]] glm::ivec2 windowSize() const;

    void setBlendMode(BlendMode mode) { chosen = mode; }
    /// Applies the game's blend mode; false, changing nothing, while it has chosen none.
    bool applyBlendMode() const;

    void setView(const View& view);
    void resetView();
    /// The current target's view; without one set, the view of its pixels.
    [[nodiscard]] const View& view();

    /// Makes `framebuffer`, of `size` pixels, the current target under the view of its pixels;
    /// the framebuffer bindings and viewport current until now are put back when it ends.
    /// `owner` names it.
    void beginTarget(const void* owner, unsigned int framebuffer, glm::ivec2 size);
    [[nodiscard]] bool isBegun(const void* owner) const;
    /// Ends `owner` and the targets begun after it, putting back what was current before it.
    void endTarget(const void* owner);
    /// The frame is done: ends the render textures still begun, so that the window is current
    /// again for the swap and the next frame. Returns whether any was.
    bool endFrame();
    /// The live window's drawable is `width` × `height` pixels: the viewport follows now, or
    /// when the render textures begun over the window end, and so does the projection.
    void resizeWindow(int width, int height);

private:
    struct Target {
        const void* owner; // null for the window
        glm::ivec2 size;   // unused for the window, whose size is Application's
        std::optional<View> view;
        // What was current before this target began.
        int drawFramebuffer = 0;
        int readFramebuffer = 0;
        std::array<int, 4> viewport{};
    };

    [[nodiscard]] glm::ivec2 sizeOf(const Target& target) const;

    // First, so that it lasts while the members below delete their GL names.
    std::shared_ptr<const int> alive;
    QuadProgram sprite;
    QuadProgram batch;
    QuadProgram font;
    QuadProgram text;
    QuadProgram colourText;
    QuadStream quads;
    // A 1 x 1 white texture, made by its first use.
    std::shared_ptr<Texture> white;
    std::optional<BlendMode> chosen;
    std::vector<Target> targets;
    Transform cached;
    glm::ivec2 cachedSize{0, 0};
    std::optional<glm::ivec2> window;
    bool stale = true;
    View pixels{{0.0f, 0.0f}, {0.0f, 0.0f}};
};

} // namespace Ombrix::detail
