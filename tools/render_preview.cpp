// Draws a sprite and two lines of text through the engine's own start-up and main loop, and
// saves the first frame as a PNG, so that a person can look at what the renderer shows.
// Run from data/: ombrix-render-preview <output.png>

#include <Ombrix/core/Application.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/Texture.hpp>

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

class Preview : public Ombrix::Application {
public:
    explicit Preview(std::string output) : output(std::move(output)) {}

    void initialize() override {
        setTitle("Ombrix render preview");
        setWindowSize(width, height);
    }

    void loadContent() override {
        picture = Ombrix::Texture::load("images/hidden/red.png");
        title = Ombrix::FreeTypeFont::load("fonts/CabinBold.ttf", 24);
        caption = Ombrix::FreeTypeFont::load("fonts/CabinBold.ttf", 12);
    }

    void render() override {
        glClearColor(0.12f, 0.13f, 0.16f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void postRender() override {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        Ombrix::Sprite::draw(picture, 24.0f, 28.0f);
        if (title && caption) {
            title->draw(108.0f, 62.0f, "Ombrix: sprites & FreeType text", {1.0f, 1.0f, 1.0f, 1.0f});
            caption->draw(108.0f, 88.0f, "CabinBold 24 and 12 pt at 96 dpi, drawn in window pixels",
                          {0.7f, 0.75f, 0.8f, 1.0f});
        }
        saved = save();
        quit();
    }

    [[nodiscard]] bool wasSaved() const { return saved; }

private:
    // Reads the back buffer before the swap; GL's rows run bottom-up, a PNG's top-down.
    bool save() const {
        const std::size_t rowBytes = std::size_t{4} * width;
        std::vector<std::uint8_t> pixels(rowBytes * height);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32),
            &SDL_FreeSurface);
        if (!surface) {
            return false;
        }
        auto* target = static_cast<std::uint8_t*>(surface->pixels);
        for (int row = 0; row < height; ++row) {
            const std::uint8_t* source = pixels.data() + rowBytes * (height - 1 - row);
            std::copy(source, source + rowBytes,
                      target + static_cast<std::size_t>(row) * surface->pitch);
            // The frame is opaque; keep the PNG so whatever alpha the blending left behind.
            for (std::size_t alpha = 3; alpha < rowBytes; alpha += 4) {
                target[static_cast<std::size_t>(row) * surface->pitch + alpha] = 255;
            }
        }
        return IMG_SavePNG(surface.get(), output.c_str()) == 0;
    }

    static constexpr int width = 560;
    static constexpr int height = 120;
    std::string output;
    std::shared_ptr<Ombrix::Texture> picture;
    std::shared_ptr<Ombrix::FreeTypeFont> title;
    std::shared_ptr<Ombrix::FreeTypeFont> caption;
    bool saved = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: ombrix-render-preview <output.png>\n";
        return 2;
    }
    Preview preview(argv[1]);
    try {
        const int status = Ombrix::Application::run(&preview);
        if (status != 0 || !preview.wasSaved()) {
            std::cerr << "no preview written\n";
            return status != 0 ? status : 1;
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
