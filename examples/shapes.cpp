// Two scenes drawn with shapes, sprites and text in one batch, with no GL of the game's own.
// Pixel art: a 320 x 180 scene drawn into a render texture and shown four times as large,
// filtered nearest so that every pixel stays a sharp square, with debug outlines and a
// translucent pause panel over it. Vector: ships, rocks and bullets as shapes, particles added
// on, the whole frame through a CRT shader. Tab switches scenes, P pauses, Escape quits.
// Run it from data/. With --screenshots DIR it saves one frame of each scene as DIR/pixel.png
// and DIR/vector.png and ends.
#include <Ombrix/Ombrix.hpp>

#include <cmath>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Ombrix;

// The window, and the size of the frame texture the vector scene is drawn into.
constexpr int width = 1280;
constexpr int height = 720;
constexpr int pixelWidth = 320;
constexpr int pixelHeight = 180;
// 320 x 4 = 1280 and 180 x 4 = 720, so the scaled pixel scene covers the window exactly.
constexpr float zoom = 4.0f;
constexpr float pi = 3.14159265f;

// A scanline CRT: a slight barrel, lines, and a vignette.
constexpr const char* crtStage = R"(#version 400 core
in vec2 fragTexCoords;
in vec4 fragColour;
uniform sampler2D tex0;
uniform float time;
out vec4 outColour;
void main() {
    vec2 centred = fragTexCoords * 2.0 - 1.0;
    vec2 bent = centred * (1.0 + 0.04 * dot(centred, centred));
    vec2 uv = bent * 0.5 + 0.5;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) {
        outColour = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec3 colour = texture(tex0, uv).rgb;
    float line = 0.8 + 0.2 * sin(uv.y * 720.0 * 3.14159);
    float vignette = 1.0 - 0.35 * dot(centred, centred);
    float flicker = 0.98 + 0.02 * sin(time * 60.0);
    outColour = vec4(colour * line * vignette * flicker, 1.0) * fragColour;
}
)";

// An 8 x 8 brick tile in four colours, made in memory.
Image brickTile() {
    // Four colours with the brick fill; the rows and columns below cut the tile into staggered
    // bricks.
    const glm::u8vec4 mortar{68, 52, 46, 255};
    const glm::u8vec4 brick{176, 84, 58, 255};
    const glm::u8vec4 light{214, 120, 82, 255};
    Image tile(8, 8, brick);
    // Rows 3 and 7 are mortar and row 0 the light top edge of the upper bricks.
    for (int x = 0; x < 8; ++x) {
        tile.setPixel(x, 3, mortar);
        tile.setPixel(x, 7, mortar);
        tile.setPixel(x, 0, light);
    }
    // Runs after the light row, so (5, 0) ends as mortar: the upper joint at x 5 and the lower at
    // x 1 stagger the bricks.
    for (int y = 0; y < 3; ++y) {
        tile.setPixel(5, y, mortar);
    }
    for (int y = 4; y < 7; ++y) {
        tile.setPixel(1, y, mortar);
    }
    // A light spot on the lower brick.
    tile.setPixel(6, 4, light);
    return tile;
}

// Eleven corners at equal angles around `centre`, each pulled in by its own factor.
std::vector<glm::vec2> rock(glm::vec2 centre, float radius, int seed) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < 11; ++i) {
        const float angle = 2.0f * pi * static_cast<float>(i) / 11.0f;
        // Dents make it concave.
        const float dent = ((i * 7 + seed) % 5 == 0) ? 0.55f : 0.85f + 0.05f * ((i + seed) % 3);
        points.push_back(centre + radius * dent * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    return points;
}

// An arrowhead: the nose, one wing tip 46 back and 22 aside, a notch 34 back on the axis, the
// other wing tip. The notch makes it concave.
std::vector<glm::vec2> ship(glm::vec2 nose, float angle) {
    const glm::vec2 forward{std::cos(angle), std::sin(angle)};
    // `forward` turned by 90 degrees.
    const glm::vec2 side{-forward.y, forward.x};
    return {nose, nose - 46.0f * forward + 22.0f * side, nose - 34.0f * forward,
            nose - 46.0f * forward - 22.0f * side};
}

class Shapes : public Application {
public:
    // An empty directory means an interactive run; any other value turns on the two-frame
    // screenshot mode.
    explicit Shapes(std::string screenshots) : screenshots(std::move(screenshots)) {}

    void initialize() override {
        setTitle("Ombrix shapes");
        setWindowSize(width, height);
        setBorderless(false);
    }

    void loadContent() override {
        pixels = RenderTexture::create(pixelWidth, pixelHeight);
        frame = RenderTexture::create(width, height);
        tiles = Texture::create(brickTile());
        font = Font::load("fonts/CabinBold.ttf", 28);
        crt = Shader::fromFragmentSource(crtStage);
        // Any missing resource stops the start-up, so the draw code never checks these pointers.
        if (!pixels || !frame || !tiles || !font || !crt) {
            throwFatal("The shapes example could not load its resources (see ombrix.log)");
        }
        // Nearest filtering keeps each scene pixel a hard 4 x 4 square when scaled up; the tile
        // too, drawn at its size.
        pixels->getTexture()->setFilter(TextureFilter::Nearest);
        tiles->setFilter(TextureFilter::Nearest);
    }

    void update(float dt) override {
        // Every animation reads `clock`, so pausing freezes the scenes; it starts at 1, not 0.
        if (!paused) {
            clock += dt;
        }
    }

    void render() override {
        Renderer::clear({0.0f, 0.0f, 0.0f, 1.0f});
        if (vector) {
            drawVectorScene();
        } else {
            drawPixelScene();
        }
    }

    // In screenshot mode the first frame saves the pixel scene (paused, so with the panel), then
    // switches to the vector scene and lets the clock run; the second frame saves that and quits.
    void postRender() override {
        if (screenshots.empty()) {
            return;
        }
        const std::string file = screenshots + (vector ? "/vector.png" : "/pixel.png");
        // A failed save is remembered for `main`, but the run goes on to the other shot.
        if (!Screenshot::take().saveToFile(file)) {
            failed = true;
        }
        if (vector) {
            quit();
        }
        vector = true;
        paused = false;
    }

    [[nodiscard]] bool hasFailed() const { return failed; }

private:
    // --- pixel art ------------------------------------------------------------------------------

    void drawPixelScene() {
        pixels->begin();
        batch.begin();
        // Hard edges, so shapes land on whole texture pixels.
        batch.setSmoothShapes(false);
        // Sky in bands, hills, bricks, a coin row and the player.
        const glm::vec4 sky[] = {
            {0.16f, 0.18f, 0.34f, 1.0f}, {0.22f, 0.26f, 0.46f, 1.0f}, {0.32f, 0.40f, 0.60f, 1.0f}};
        for (int band = 0; band < 3; ++band) {
            // Three bands of 40 fill y 0 to 120; the grass strip covers 120 to 148 and four rows
            // of tiles fill 148 to 180.
            batch.drawRect({0.0f, band * 40.0f, pixelWidth, 40.0f}, sky[band]);
        }
        batch.drawRect({0.0f, 120.0f, pixelWidth, 28.0f}, {0.30f, 0.52f, 0.32f, 1.0f});
        batch.drawCircle({70.0f, 128.0f}, 30.0f, {0.24f, 0.44f, 0.28f, 1.0f});
        batch.drawCircle({230.0f, 132.0f}, 40.0f, {0.24f, 0.44f, 0.28f, 1.0f});
        for (float x = 0.0f; x < pixelWidth; x += 8.0f) {
            for (float y = 148.0f; y < pixelHeight; y += 8.0f) {
                batch.draw(tiles, x, y);
            }
        }
        // Rounded so the coins bob by whole pixels, from -2 to 2.
        const float bob = std::round(2.0f * std::sin(clock * 4.0f));
        for (int coin = 0; coin < 5; ++coin) {
            batch.drawCircle({150.0f + 16.0f * coin, 110.0f + bob}, 4.0f,
                             {0.98f, 0.82f, 0.22f, 1.0f});
        }
        // 30 pixels a second, wrapping every 80 pixels, rounded to whole pixels.
        const float step = std::round(std::fmod(clock * 30.0f, 80.0f));
        // Kept as a member: x, y, width, height in scene pixels, reused by the debug outline in
        // window pixels.
        playerBox = {40.0f + step, 132.0f, 10.0f, 16.0f};
        batch.drawRect(playerBox, {0.92f, 0.92f, 0.96f, 1.0f});
        batch.drawRect({playerBox.x + 6.0f, playerBox.y + 3.0f, 2.0f, 2.0f},
                       {0.1f, 0.1f, 0.2f, 1.0f});
        batch.end();
        pixels->end();

        // Four times as large, each pixel a sharp 4 x 4 square.
        batch.begin();
        SpriteBatch::Options scaled;
        scaled.scale = {zoom, zoom};
        // At (0, 0) and four times as large: the whole window.
        batch.draw(pixels->getTexture(), 0.0f, 0.0f, scaled);
        // Debug outlines, smooth, in window pixels.
        batch.setSmoothShapes(true);
        const glm::vec4 debug{0.2f, 1.0f, 0.4f, 1.0f};
        // Scene coordinates times `zoom` give the window pixels the player box was drawn at.
        batch.drawRectOutline(
            {playerBox.x * zoom, playerBox.y * zoom, playerBox.z * zoom, playerBox.w * zoom}, 2.0f,
            debug);
        // Around the brick strip: from y 148 x 4 = 592 with a height of 32 x 4 = 128, down to 720.
        batch.drawRectOutline({0.0f, 148.0f * zoom, width, 32.0f * zoom}, 2.0f, debug);
        // From just right of the player's top-left to the first coin, which bobs with it.
        batch.drawLine({playerBox.x * zoom + 20.0f, playerBox.y * zoom},
                       {150.0f * zoom, (110.0f + bob) * zoom}, 1.5f, {1.0f, 1.0f, 0.3f, 1.0f});
        if (paused) {
            // The overlay rectangles are translucent, so they need alpha blending; it is switched
            // back to None at the end.
            Renderer::setBlendMode(BlendMode::Alpha);
            batch.drawRect({0.0f, 0.0f, width, height}, {0.0f, 0.0f, 0.05f, 0.55f});
            batch.drawRect({440.0f, 280.0f, 400.0f, 160.0f}, {0.1f, 0.1f, 0.16f, 0.85f});
            batch.drawRectOutline({440.0f, 280.0f, 400.0f, 160.0f}, 3.0f, {0.9f, 0.9f, 1.0f, 0.9f});
            const std::string text = "Paused: P to go on";
            // Centred on the window's middle, x 640.
            batch.drawText(font, 640.0f - font->getTextWidth(text) / 2.0f, 372.0f, text,
                           {1.0f, 1.0f, 1.0f, 1.0f});
        }
        batch.end();
        Renderer::setBlendMode(BlendMode::None);
    }

    // --- vector ---------------------------------------------------------------------------------

    void drawVectorScene() {
        // The vector scene is drawn into the window-sized `frame`, then copied to the window
        // through the CRT shader.
        frame->begin();
        Renderer::clear({0.02f, 0.02f, 0.05f, 1.0f});
        Renderer::setBlendMode(BlendMode::Alpha);
        batch.begin();
        batch.setSmoothShapes(true);
        for (int star = 0; star < 120; ++star) {
            // Fixed multiples wrapped by the window size: the same 120 stars every frame, with
            // radii 1, 1.5 and 2 by star % 3.
            const float x = static_cast<float>((star * 397) % width);
            const float y = static_cast<float>((star * 211) % height);
            batch.drawCircle({x, y}, 1.0f + (star % 3) * 0.5f, {0.7f, 0.75f, 0.9f, 0.8f});
        }
        const glm::vec4 rockColour{0.75f, 0.72f, 0.68f, 1.0f};
        const glm::vec2 rocks[] = {
            {300.0f, 220.0f}, {900.0f, 180.0f}, {1050.0f, 520.0f}, {420.0f, 560.0f}};
        for (int i = 0; i < 4; ++i) {
            // Each rock wobbles up to 12 pixels about its rest point; radii are 50, 62, 74 and 86
            // and each has its own dents.
            const glm::vec2 centre =
                rocks[i] + 12.0f * glm::vec2(std::cos(clock + i), std::sin(clock * 0.7f + i));
            const std::vector<glm::vec2> outline = rock(centre, 50.0f + 12.0f * i, i);
            // Filled, then outlined as a closed line.
            batch.drawPolygon(outline, {0.18f, 0.17f, 0.16f, 1.0f});
            batch.drawPolyline(outline, 3.0f, rockColour, true);
        }
        // Swings between -0.6 and -0.2 radians.
        const float heading = -0.4f + 0.2f * std::sin(clock);
        const glm::vec2 nose{660.0f, 380.0f};
        batch.drawPolyline(ship(nose, heading), 3.0f, {0.4f, 0.9f, 1.0f, 1.0f}, true);
        const glm::vec2 forward{std::cos(heading), std::sin(heading)};
        for (int bullet = 1; bullet <= 4; ++bullet) {
            // Four bullets 40 pixels apart, moving 200 pixels a second; wrapping the offset at 40
            // keeps the row unbroken.
            batch.drawCircle(nose + forward * (40.0f * bullet + std::fmod(clock * 200.0f, 40.0f)),
                             3.0f, {1.0f, 0.95f, 0.6f, 1.0f});
        }
        // Drawn around the rest point of the second rock.
        batch.drawCircleOutline({900.0f, 180.0f}, 110.0f, 2.0f, {1.0f, 0.4f, 0.3f, 0.6f});
        batch.drawText(font, 24.0f, 48.0f, "SCORE 004200", {0.4f, 0.9f, 1.0f, 1.0f});
        batch.end();
        // Exhaust, added on.
        Renderer::setBlendMode(BlendMode::Add);
        batch.begin();
        for (int spark = 0; spark < 40; ++spark) {
            // Sparks are staggered by 0.025, so the 40 cover one whole cycle; each cycle lasts
            // half a second.
            const float t = std::fmod(clock * 2.0f + spark * 0.025f, 1.0f);
            // From 40 to 160 pixels behind the nose, drifting sideways by a fixed per-spark factor
            // that grows with `t`.
            const glm::vec2 at =
                nose - forward * (40.0f + 120.0f * t) +
                glm::vec2(-forward.y, forward.x) * (std::sin(spark * 12.9898f) * 18.0f * t);
            // Shrinks from 7 to 1 pixel and fades out as `t` nears 1.
            batch.drawCircle(at, 6.0f * (1.0f - t) + 1.0f, {1.0f, 0.5f, 0.15f, 0.35f * (1.0f - t)});
        }
        batch.end();
        frame->end();

        // The whole frame through the CRT.
        Renderer::setBlendMode(BlendMode::None);
        crt->setUniform("time", clock);
        batch.begin();
        // The shader is set for this one draw and unset after it.
        batch.setShader(crt);
        batch.draw(frame->getTexture(), 0.0f, 0.0f);
        batch.setShader(nullptr);
        batch.end();
    }

    // --- input -----------------------------------------------------------------------------------

    std::string screenshots;
    std::shared_ptr<RenderTexture> pixels;
    std::shared_ptr<RenderTexture> frame;
    std::shared_ptr<Texture> tiles;
    std::shared_ptr<Font> font;
    std::shared_ptr<Shader> crt;
    SpriteBatch batch;
    glm::vec4 playerBox{0.0f};
    float clock = 1.0f;
    bool vector = false;
    // Depends on `screenshots` being declared, and so initialised, before it; screenshot mode
    // starts paused.
    bool paused = !screenshots.empty();
    bool failed = false;
    // Declared last, so it is destroyed first, before the members its handler reads and writes.
    // Only presses count.
    Subscription keys = EventManager::instance()->on<KeyboardEvent>([this](const KeyboardEvent& e) {
        if (!e.pressed) {
            return;
        }
        if (e.key == Key::Escape) {
            Application::quit();
        } else if (e.key == Key::Tab) {
            vector = !vector;
        } else if (e.key == Key::P) {
            paused = !paused;
        }
    });
};

} // namespace

int main(int argc, char** argv) {
    std::string screenshots;
    // Exactly `--screenshots DIR`, or no arguments; anything else exits with 2.
    if (argc == 3 && std::string(argv[1]) == "--screenshots") {
        screenshots = argv[2];
    } else if (argc != 1) {
        std::cerr << "usage: ombrix-shapes [--screenshots DIR]\n";
        return 2;
    }
    Shapes shapes(screenshots);
    try {
        const int status = Application::run(&shapes);
        // A non-zero status wins; after a clean run, a failed screenshot still gives 1.
        return status != 0 ? status : (shapes.hasFailed() ? 1 : 0);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
