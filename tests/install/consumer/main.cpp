// A small game, as a user outside the engine's tree writes it: draws a sprite and a line of text
// through the engine's own loop, reads the first frame back and checks what a player would see.
// Runs in a folder holding images/red.png, fonts/CabinBold.ttf and the staged shaders/.

#ifdef OMBRIX_CONSUMER_GL_FIRST
#include <GL/gl.h>
#endif

#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Screenshot.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/Texture.hpp>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int width = 320;
constexpr int height = 120;

struct Rgb {
    int r, g, b;
};

// The clear colour, the sprite's opaque centre (images/red.png) and the text colour.
constexpr Rgb background{26, 51, 77};
constexpr Rgb spriteCentre{225, 67, 76};
constexpr Rgb textColour{0, 255, 0};
constexpr float spriteX = 16.0f, spriteY = 16.0f, textX = 100.0f, baseline = 76.0f;
constexpr int textSize = 32;

// Not "near": on Windows <GL/gl.h> brings in <windows.h>, which defines near and far as macros.
bool closeTo(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Keeps the engine's log lines: they arrive here only if the game and the engine share one
// gLogger, as they must when the engine is a shared library.
class KeptLog : public Ombrix::Logger {
public:
    std::vector<std::string> lines;

protected:
    void write(const std::string& line) override { lines.push_back(line); }
};

class Consumer : public Ombrix::Application {
public:
    void initialize() override {
        setTitle("Ombrix consumer");
        setWindowSize(width, height);
    }

    void loadContent() override {
        sprite = Ombrix::Texture::load("images/red.png");
        font = Ombrix::FreeTypeFont::load("fonts/CabinBold.ttf", textSize);
        if (!sprite || !font) {
            fail("could not load images/red.png or fonts/CabinBold.ttf");
        }
    }

    void render() override {
        Ombrix::Renderer::clear(
            {background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1.0f});
    }

    void postRender() override {
        if (sprite && font) {
            Ombrix::Renderer::setBlendMode(Ombrix::BlendMode::Alpha);
            Ombrix::Sprite::draw(sprite, spriteX, spriteY);
            font->draw(textX, baseline, "Ombrix", {0.0f, 1.0f, 0.0f, 1.0f});
            check();
        }
        quit();
    }

    void fail(const std::string& what) {
        std::cerr << "consumer: " << what << '\n';
        failed = true;
    }

    bool checked = false;
    bool failed = false;

private:
    // Reads the frame before the swap.
    void check() {
        const Ombrix::Screenshot shot = Ombrix::Screenshot::take();
        if (shot.getWidth() != width || shot.getHeight() != height) {
            fail("the frame read back is not the window's size");
            return;
        }
        const auto at = [&shot](int x, int y) {
            const auto pixel = shot.at(x, y);
            return Rgb{pixel[0], pixel[1], pixel[2]};
        };
        checked = true;

        if (!closeTo(at(width - 4, height - 4), background, 2)) {
            fail("the frame is not cleared to the background colour");
        }
        const int centreX = static_cast<int>(spriteX) + 32,
                  centreY = static_cast<int>(spriteY) + 32;
        if (!closeTo(at(centreX, centreY), spriteCentre, 2)) {
            fail("the sprite's centre is not red");
        }
        if (!closeTo(at(static_cast<int>(spriteX) + 1, static_cast<int>(spriteY) + 1), background,
                     2)) {
            fail("the sprite's transparent corner is not blended over the background");
        }

        // Text: enough pixels of the line's box in the text colour, and nothing right of it.
        const int left = static_cast<int>(textX), right = left + font->getTextWidth("Ombrix");
        const int top = static_cast<int>(baseline) - textSize,
                  bottom = static_cast<int>(baseline) + 8;
        int inked = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                inked += closeTo(at(x, y), textColour, 8) ? 1 : 0;
            }
        }
        if (inked < 100) {
            std::cerr << "consumer: " << inked << " pixels in the text colour\n";
            fail("the line of text is missing");
        }
        for (int x = right + 2; x < width; ++x) {
            if (!closeTo(at(x, static_cast<int>(baseline) - 10), background, 2)) {
                fail("something is drawn right of the text");
                break;
            }
        }
    }

    std::shared_ptr<Ombrix::Texture> sprite;
    std::shared_ptr<Ombrix::FreeTypeFont> font;
};

} // namespace

int main(int, char**) {
    auto log = std::make_unique<KeptLog>();
    const KeptLog& kept = *log;
    Ombrix::gLogger = std::move(log);

    int resizes = 0;
    const Ombrix::Subscription resized = Ombrix::EventManager::instance()->on<Ombrix::WindowResize>(
        [&resizes](const Ombrix::WindowResize& resize) {
            resizes += resize.width == width && resize.height == height ? 1 : 0;
        });

    Consumer game;
    try {
        const int status = Ombrix::Application::run(&game);
        if (status != 0) {
            game.fail("run returned " + std::to_string(status));
        }
    } catch (const std::exception& error) {
        game.fail(std::string("run threw: ") + error.what());
    }
    if (!game.checked) {
        game.fail("no frame was checked");
    }
    if (resizes == 0) {
        game.fail("the game's resize handler was not called with the new size");
    }
    if (kept.lines.empty()) {
        game.fail("the engine's log did not reach the game's logger");
    }
    if (game.failed) {
        for (const std::string& line : kept.lines) {
            std::cerr << line << '\n';
        }
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
