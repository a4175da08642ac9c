#include "engine/render/CurrentContext.hpp"

#include <GL/glew.h>
#include <SDL.h>

namespace Ombrix::detail {

bool hasGlContext() {
    // Past GL 1.1 every entry point is a pointer that glewInit() fills.
    return SDL_GL_GetCurrentContext() != nullptr && glGenVertexArrays != nullptr;
}

} // namespace Ombrix::detail
