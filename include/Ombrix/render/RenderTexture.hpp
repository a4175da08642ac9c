#pragma once

#include <Ombrix/render/Texture.hpp>

#include <memory>

namespace Ombrix {

/// A texture to draw into: between begin() and end() every draw lands in its pixels, with the
/// origin at its top-left corner, and afterwards its texture draws upright like any other (a
/// minimap, a scene drawn once and reused, a post-processing pass). Render textures nest: a
/// begin() inside another's begin() and end() draws into the inner one until its end().
class RenderTexture {
public:
    /// A `width` × `height` texture, transparent black. Logs one Error line and returns an empty
    /// pointer without a render context (before loadContent()), for a size outside 1 to the
    /// driver's largest texture, or when the driver refuses it.
    [[nodiscard]] static std::shared_ptr<RenderTexture> create(int width, int height);

    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;
    /// Ends it if it is begun, then deletes its framebuffer; makes no GL call once the render
    /// context it was made under has ended.
    ~RenderTexture();

    /// Later draws land here, under the view of its pixels; the target that was current before
    /// (its framebuffer, viewport and view) is kept for end(). Logs an Error line and does
    /// nothing when it is begun already.
    void begin();
    /// Back to the target that was current at begin(), with its framebuffer, viewport and view,
    /// ending any render texture begun inside this one and not yet ended. Logs an Error line
    /// and does nothing when it is not begun.
    void end();

    /// What was drawn; Sprite::draw shows it upright. Shared: it outlives the render texture.
    /// Drawing it into itself while it is begun shows nothing defined.
    [[nodiscard]] const std::shared_ptr<Texture>& getTexture() const { return texture; }

private:
    RenderTexture(unsigned int framebuffer, std::shared_ptr<Texture> texture);

    unsigned int framebuffer;
    std::shared_ptr<Texture> texture;
    std::weak_ptr<const void> context;
};

} // namespace Ombrix
