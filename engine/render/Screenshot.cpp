#include "engine/render/RenderContext.hpp"
#include <Ombrix/core/Application.hpp>
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Screenshot.hpp>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <memory>

namespace Ombrix {

Screenshot Screenshot::take() {
    return take(Application::getWidth(), Application::getHeight());
}

Screenshot Screenshot::take(int width, int height) {
    Screenshot shot;
    if (detail::RenderContext::require("Screenshot::take") == nullptr || width <= 0 ||
        height <= 0) {
        return shot;
    }
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL counts rows from the bottom; the player reads them from the top.
    shot.width = width;
    shot.height = height;
    shot.pixels.resize(bottomUp.size());
    for (int row = 0; row < height; ++row) {
        const auto source = bottomUp.begin() + static_cast<std::ptrdiff_t>(rowBytes) * row;
        std::copy(source, source + static_cast<std::ptrdiff_t>(rowBytes),
                  shot.pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes) * (height - 1 - row));
    }
    return shot;
}

std::array<std::uint8_t, 4> Screenshot::at(int x, int y) const {
    const auto offset = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        4;
    return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

bool Screenshot::saveToFile(const std::string& path) const {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        width > 0 && height > 0
            ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)
            : nullptr,
        &SDL_FreeSurface);
    if (!surface) {
        gLogger->log(Error, "Unable to save screenshot: " + path + ". Reason: " +
                                (width > 0 && height > 0 ? SDL_GetError() : "it is empty"));
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    auto* target = static_cast<std::uint8_t*>(surface->pixels);
    for (int row = 0; row < height; ++row) {
        std::uint8_t* line = target + static_cast<std::size_t>(row) * surface->pitch;
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes) * row, rowBytes, line);
        for (std::size_t alpha = 3; alpha < rowBytes; alpha += 4) {
            line[alpha] = 255;
        }
    }
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        gLogger->log(Error, "Unable to save screenshot: " + path + ". Reason: " + SDL_GetError());
        return false;
    }
    return true;
}

} // namespace Ombrix
