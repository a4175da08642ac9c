/*
 * Works out the largest window the display and the current GL context allow, and clamps a wanted
 * size into it: largestWindow gives the bound that fitWindow then applies.
 */
#include "engine/core/WindowLimits.hpp"

#include "engine/render/CurrentContext.hpp"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <climits>

namespace Ombrix::detail {

std::string WindowSize::text() const {
    return std::to_string(width) + " x " + std::to_string(height);
}

WindowSize largestWindow(SDL_Window* window) {
    // INT_MAX on a side means no limit, so a failed display query and no current context both
    // leave that side unbounded.
    WindowSize largest{INT_MAX, INT_MAX};
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_Rect bounds{};
    if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0 && bounds.w > 0 &&
        bounds.h > 0) {
        largest = {bounds.w, bounds.h};
    }
    if (hasGlContext()) {
        GLint viewport[2] = {};
        GLint texture = 0;
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
        // A limit of zero or less is ignored; the largest texture bounds both sides.
        for (const GLint limit : {viewport[0], texture}) {
            largest.width = limit > 0 ? std::min(largest.width, limit) : largest.width;
        }
        for (const GLint limit : {viewport[1], texture}) {
            largest.height = limit > 0 ? std::min(largest.height, limit) : largest.height;
        }
    }
    return largest;
}

WindowSize fitWindow(WindowSize wanted, WindowSize largest) {
    // max(1, ...) keeps the upper bound at least 1, so a largest side of 0 gives 1 rather than an
    // inverted clamp range.
    return {std::clamp(wanted.width, 1, std::max(1, largest.width)),
            std::clamp(wanted.height, 1, std::max(1, largest.height))};
}

} // namespace Ombrix::detail
