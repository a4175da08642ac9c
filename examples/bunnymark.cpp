// Bunny mark: thousands of bunnies bouncing about the window, each turning and tinted, animated
// with frames cut from one sprite sheet, all drawn through one SpriteBatch in one draw call.
// Click to add a thousand more where you click, with a pop panned to where you clicked. On a
// gamepad, A adds them at a spawn point that the left stick moves. Run it from data/ (the sheet
// is images/bunnies.png, made by tools/assets/make_bunny_sheet.py; the pop sounds/pop.wav, made by
// tools/assets/make_sounds.py). The title tells how many there are; on quitting it prints the count
// and the last frame rate.
#include <Ombrix/audio/Audio.hpp>
#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/events/GamepadEvent.hpp>
#include <Ombrix/input/Gamepad.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/SpriteBatch.hpp>
#include <Ombrix/render/Texture.hpp>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ombrix;

constexpr int width = 800;
constexpr int height = 600;
constexpr float frameSize = 64.0f; // the sheet: 4 x 2 frames of 64 x 64
constexpr int sheetColumns = 4;
constexpr int sheetFrames = 8;
constexpr float framesPerSecond = 12.0f;
constexpr float gravity = 900.0f; // pixels per second squared
constexpr int bunniesPerClick = 1000;
constexpr float spawnSpeed = 600.0f; // pixels per second at full stick

struct Bunny {
    float x;
    float y;
    float speedX;
    float speedY;
    float angle;
    float spin; // degrees per second
    float scale;
    float clock; // seconds into its hop cycle
    glm::vec4 tint;
};

class BunnyMark : public Application {
public:
    // --- set-up --------------------------------------------------------------------------------

    void initialize() override {
        setTitle("Ombrix bunny mark");
        setWindowSize(width, height);
        setBorderless(false);
    }

    void loadContent() override {
        sheet = Texture::load("images/bunnies.png");
        font = FreeTypeFont::load("fonts/CabinBold.ttf", 14);
        if (!sheet || !font) {
            std::cerr << "run from data/: images/bunnies.png or the font is missing\n";
            quit();
            return;
        }
        // Without it the mark runs silent; the reason is in ombrix.log.
        pop = Sound::load("sounds/pop.wav");
        // End with the subscriptions, before the bunnies go.
        clicks =
            EventManager::instance()->on<MouseButtonEvent>([this](const MouseButtonEvent& click) {
                if (!click.pressed && click.button == MouseButton::Left) {
                    addBunnies(static_cast<float>(click.x), static_cast<float>(click.y));
                }
            });
        presses = EventManager::instance()->on<GamepadButtonEvent>(
            [this](const GamepadButtonEvent& press) {
                if (press.pressed && press.button == GamepadButton::A) {
                    addBunnies(spawnX, spawnY);
                }
            });
        addBunnies(width / 2.0f, height / 3.0f);
    }

    // --- update: fixed steps of dt seconds -----------------------------------------------------

    void update(float dt) override {
        // The first pad's left stick moves the spawn point, kept inside the window.
        const std::vector<int> pads = Gamepad::getConnected();
        if (!pads.empty()) {
            spawnX += Gamepad::getAxis(pads.front(), GamepadAxis::LeftX) * spawnSpeed * dt;
            spawnY += Gamepad::getAxis(pads.front(), GamepadAxis::LeftY) * spawnSpeed * dt;
            spawnX = std::clamp(spawnX, 0.0f, static_cast<float>(width));
            spawnY = std::clamp(spawnY, 0.0f, static_cast<float>(height));
        }
        for (Bunny& b : bunnies) {
            b.speedY += gravity * dt;
            b.x += b.speedX * dt;
            b.y += b.speedY * dt;
            b.angle += b.spin * dt;
            b.clock += dt;
            const float half = frameSize / 2.0f * b.scale;
            if (b.x < half || b.x > width - half) {
                b.speedX = -b.speedX;
                b.x = b.x < half ? half : width - half;
            }
            if (b.y > height - half) {
                // Lose a little on each bounce, and now and then leap high.
                b.speedY = -b.speedY * 0.85f - (leap(random) < 0.1f ? 400.0f : 0.0f);
                b.y = height - half;
            } else if (b.y < half) {
                b.speedY = 0.0f;
                b.y = half;
            }
        }
    }

    // --- draw ----------------------------------------------------------------------------------

    void render() override {
        Renderer::clear({0.11f, 0.12f, 0.17f, 1.0f});
        if (!sheet) {
            return;
        }
        Renderer::setBlendMode(BlendMode::Alpha);
        batch.begin();
        SpriteBatch::Options options;
        options.origin = {frameSize / 2.0f, frameSize / 2.0f};
        for (const Bunny& b : bunnies) {
            const int frame = static_cast<int>(b.clock * framesPerSecond) % sheetFrames;
            options.source = {static_cast<float>(frame % sheetColumns) * frameSize,
                              static_cast<float>(frame / sheetColumns) * frameSize, frameSize,
                              frameSize};
            options.rotation = b.angle;
            options.scale = {b.scale, b.scale};
            options.tint = b.tint;
            batch.draw(sheet, b.x, b.y, options);
        }
        if (!Gamepad::getConnected().empty()) {
            // The spawn point: a faint bunny, still.
            options.source = {0.0f, 0.0f, frameSize, frameSize};
            options.rotation = 0.0f;
            options.scale = {1.0f, 1.0f};
            options.tint = {1.0f, 1.0f, 1.0f, 0.5f};
            batch.draw(sheet, spawnX, spawnY, options);
        }
        batch.end();

        const std::string status = "FPS " + std::to_string(getFPS()) + "   " +
                                   std::to_string(bunnies.size()) + " bunnies   " +
                                   std::to_string(batch.getDrawCalls()) + " draw call(s)   " +
                                   (Gamepad::getConnected().empty() ? "click" : "click or A") +
                                   " to add " + std::to_string(bunniesPerClick);
        font->draw(13.0f, 25.0f, status, {0.0f, 0.0f, 0.0f, 0.8f});
        font->draw(12.0f, 24.0f, status, {1.0f, 1.0f, 1.0f, 1.0f});
    }

    [[nodiscard]] std::size_t getCount() const { return bunnies.size(); }

private:
    void addBunnies(float x, float y) {
        // A pop from where they appear: across the window from left to right.
        PlayOptions options;
        options.volume = 0.8f;
        options.pan = x / width * 2.0f - 1.0f;
        Audio::play(pop, options).detach();
        std::uniform_real_distribution<float> speed(-250.0f, 250.0f);
        std::uniform_real_distribution<float> spin(-180.0f, 180.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < bunniesPerClick; ++i) {
            // Light tints, so that the white bunny keeps its shading.
            const glm::vec4 tint{0.5f + unit(random) * 0.5f, 0.5f + unit(random) * 0.5f,
                                 0.5f + unit(random) * 0.5f, 1.0f};
            bunnies.push_back({x, y, speed(random), speed(random) - 200.0f, unit(random) * 360.0f,
                               spin(random), 0.5f + unit(random) * 0.5f, unit(random), tint});
        }
        setTitle("Ombrix bunny mark: " + std::to_string(bunnies.size()) + " bunnies");
    }

    std::shared_ptr<Texture> sheet;
    std::shared_ptr<FreeTypeFont> font;
    std::shared_ptr<Sound> pop;
    float spawnX = width / 2.0f;
    float spawnY = height / 3.0f;
    SpriteBatch batch;
    std::vector<Bunny> bunnies;
    std::mt19937 random{12}; // fixed: the same bunnies on every run
    std::uniform_real_distribution<float> leap{0.0f, 1.0f};
    Subscription clicks;
    Subscription presses;
};

} // namespace

// --- tear-down: run returns once the window is closed --------------------------------------------

int main(int, char**) {
    BunnyMark mark;
    try {
        const int status = Application::run(&mark);
        std::cout << "bunnies " << mark.getCount() << ", frames per second "
                  << Application::getFPS() << '\n';
        return status;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
