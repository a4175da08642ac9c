#pragma once

#include "support/Frame.hpp"
#include "support/GlWindow.hpp"

#include "engine/render/RenderContext.hpp"

#include <GL/glew.h>

#include <memory>

namespace OmbrixTest {

/// The test process's OpenGL context, opened as the engine opens its own (4.0, double
/// buffered, 24-bit depth) in a hidden window, with a render context open on it as
/// Application::run opens one. Drawing goes to an offscreen framebuffer so that read-backs do
/// not depend on how the X server treats a window nobody shows.
class GlContext {
public:
    static constexpr int maxWidth = 1024;
    static constexpr int maxHeight = 1024;

    /// Opens the context on first use and makes it current; throws when the platform fails.
    static GlContext& get();

    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    ~GlContext();

    /// Sets the application's window size (which announces a WindowResize) and the viewport.
    void resize(int width, int height);
    /// Clears the frame to a colour and leaves blending off.
    void clear(float red, float green, float blue, float alpha = 1.0f);
    /// Reads the whole viewport back.
    [[nodiscard]] Frame read() const;
    /// Closes the render context and opens a fresh one: no blend mode chosen, no view, no
    /// program built yet.
    void renewRenderContext();

private:
    GlContext();

    GlWindow window;
    std::unique_ptr<Ombrix::detail::RenderContext> render;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    int width = 0;
    int height = 0;
};

} // namespace OmbrixTest
