// Draws a sprite and two lines of text through the engine's own start-up and main loop, and
// saves the first frame as a PNG, so that a person can look at what the renderer shows.
// Run from data/: ombrix-render-preview <output.png>

#include <Ombrix/core/Application.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Screenshot.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/Texture.hpp>

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

namespace {

class Preview : public Ombrix::Application {
public:
    explicit Preview(std::string output) : output(std::move(output)) {}

    void initialize() override {
        setTitle("Ombrix render preview");
        setWindowSize(width, height);
    }

    // None of the three is checked here: `postRender` skips the text when either font failed, but
    // draws the picture whatever `load` returned.
    void loadContent() override {
        picture = Ombrix::Texture::load("images/hidden/red.png");
        title = Ombrix::FreeTypeFont::load("fonts/CabinBold.ttf", 24);
        caption = Ombrix::FreeTypeFont::load("fonts/CabinBold.ttf", 12);
    }

    // Only clears; everything else is drawn in `postRender`, just before the frame is read back.
    void render() override { Ombrix::Renderer::clear({0.12f, 0.13f, 0.16f, 1.0f}); }

    // The first call draws, reads the frame, saves it and asks the loop to stop, so the saved
    // image is the first frame.
    void postRender() override {
        Ombrix::Renderer::setBlendMode(Ombrix::BlendMode::Alpha);
        Ombrix::Sprite::draw(picture, 24.0f, 28.0f);
        if (title && caption) {
            title->draw(108.0f, 62.0f, "Ombrix: sprites & FreeType text", {1.0f, 1.0f, 1.0f, 1.0f});
            caption->draw(108.0f, 88.0f, "CabinBold 24 and 12 pt at 96 dpi, drawn in window pixels",
                          {0.7f, 0.75f, 0.8f, 1.0f});
        }
        // Read back before the swap.
        saved = Ombrix::Screenshot::take().saveToFile(output);
        // Called whether or not the save worked; `saved` tells `main` which.
        quit();
    }

    // False until a save has succeeded, so a run that never reached `postRender` also counts as
    // failed.
    [[nodiscard]] bool wasSaved() const { return saved; }

private:
    static constexpr int width = 560;
    static constexpr int height = 120;
    std::string output;
    std::shared_ptr<Ombrix::Texture> picture;
    std::shared_ptr<Ombrix::FreeTypeFont> title;
    std::shared_ptr<Ombrix::FreeTypeFont> caption;
    // Set only by the result of `saveToFile`.
    bool saved = false;
};

} // namespace

int main(int argc, char** argv) {
    // Wrong argument count: exit code 2, nothing started.
    if (argc != 2) {
        std::cerr << "usage: ombrix-render-preview <output.png>\n";
        return 2;
    }
    Preview preview(argv[1]);
    try {
        const int status = Ombrix::Application::run(&preview);
        // A non-zero status from `run` is passed on as it is; a clean run that wrote no file still
        // fails, with 1.
        if (status != 0 || !preview.wasSaved()) {
            std::cerr << "no preview written\n";
            return status != 0 ? status : 1;
        }
    } catch (const std::exception& error) {
        // Exceptions from start-up or the loop end the program with 1 after printing their
        // message.
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
