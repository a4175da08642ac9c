#pragma once

#include "support/GlWindow.hpp"

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace OmbrixTest {

/// One RGBA pixel as read back from the frame.
using Pixel = std::array<std::uint8_t, 4>;

/// A read-back frame in window coordinates: row 0 is the top row, as the player sees it.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    [[nodiscard]] Pixel at(int x, int y) const;
    /// True where any colour channel is non-zero.
    [[nodiscard]] bool lit(int x, int y) const;
    bool operator==(const Frame& other) const;
    bool operator!=(const Frame& other) const { return !(*this == other); }
};

/// How many textures `action` created and left alive: the names between a probe name taken
/// before and one taken after that still name a texture. Mesa hands names out in sequence
/// without reusing deleted ones, so every name the action took lies between the two.
[[nodiscard]] GLuint textureNamesKeptBy(const std::function<void()>& action);

/// The test process's OpenGL context, opened as the engine opens its own (4.0, double
/// buffered, 24-bit depth) in a hidden window. Drawing goes to an offscreen framebuffer so that
/// read-backs do not depend on how the X server treats a window nobody shows.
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

private:
    GlContext();

    GlWindow window;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    int width = 0;
    int height = 0;
};

} // namespace OmbrixTest
