// Loading and drawing before the GL context exists, as a game does that loads in its
// initialize() or in a state built before Application::run: each loader and drawer logs its
// usual line with the reason and answers empty or false, nothing crashes, and everything works
// once the context is there. Each case runs in a process of its own, which has never had a GL
// context and whose class-wide renderers are not yet set up.

#include "support/ChildChecks.hpp"
#include "support/GlContext.hpp"
#include "support/LogCapture.hpp"
#include "support/ScriptedApp.hpp"
#include "support/TempDir.hpp"
#include "support/files/PngFile.hpp"

#include <Ombrix/core/Application.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Image.hpp>
#include <Ombrix/render/Shader.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/SpriteBatch.hpp>
#include <Ombrix/render/Texture.hpp>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using OmbrixTest::ChildChecks;
using OmbrixTest::LogCapture;
using Lines = std::vector<std::string>;

const std::string reason = "no OpenGL context yet: load in loadContent() or later";
const std::string drawReason = "no OpenGL context yet: call it in loadContent() or later";
const std::string imagePath = "images/hidden/red.png";
const std::string fontPath = "fonts/CabinBold.ttf";

const std::string vertexSource = "#version 330 core\nin vec2 vertexPosition;\n"
                                 "void main() { gl_Position = vec4(vertexPosition, 0.0, 1.0); }\n";
const std::string fragmentSource =
    "#version 330 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";

// A 2 x 2 white image, so that a sprite drawn with it lights what it covers.
std::string whiteImage(const OmbrixTest::TempDir& dir) {
    const std::string path = dir.file("white.png");
    OmbrixTest::writePng(path, 2, 2, OmbrixTest::PngColour::Rgb,
                         std::vector<std::uint8_t>(12, 255));
    return path;
}

int loadersAndDrawersWithoutAContext() {
    ChildChecks checks;
    const OmbrixTest::TempDir dir;
    const std::string white = whiteImage(dir);
    // Made without GL: a texture may still be handed to a draw too early.
    const auto unloaded = std::make_shared<Ombrix::Texture>(0u, 2u, 2u);
    const Ombrix::Sprite sprite(unloaded, 0.0f, 0.0f);
    Ombrix::Shader shader;
    Ombrix::SpriteBatch batch;
    const struct {
        const char* call;
        std::function<bool()> succeeds;
        std::string line;
    } cases[] = {
        {"Texture::load", [&] { return Ombrix::Texture::load(imagePath) != nullptr; },
         "[ERROR] Unable to load texture: " + imagePath + ". Reason: " + reason},
        {"FreeTypeFont::load", [&] { return Ombrix::FreeTypeFont::load(fontPath, 24) != nullptr; },
         "[ERROR] Error loading font file: " + reason + ". File: \"" + fontPath + "\""},
        {"Shader::loadFromFile",
         [&] { return shader.loadFromFile(GL_VERTEX_SHADER, "shaders/spriteShader.vert"); },
         "[ERROR] Error loading shader: shaders/spriteShader.vert. Reason: " + reason},
        {"Shader::compile", [&] { return shader.compile(GL_VERTEX_SHADER, vertexSource); },
         "[ERROR] Compile log: " + reason},
        {"Shader::link", [&] { return shader.link(); }, "[ERROR] Link log: " + reason},
        {"Sprite::draw",
         [&] {
             Ombrix::Sprite::draw(unloaded, 0.0f, 0.0f);
             return false;
         },
         "[ERROR] Sprite::draw: " + drawReason},
        {"Sprite's draw",
         [&] {
             sprite.draw();
             return false;
         },
         "[ERROR] Sprite::draw: " + drawReason},
        {"Texture::create", [&] { return Ombrix::Texture::create(Ombrix::Image(2, 2)) != nullptr; },
         "[ERROR] Unable to create texture. Reason: " + drawReason},
        {"Texture::update", [&] { return unloaded->update(Ombrix::Image(1, 1)); },
         "[ERROR] Unable to update texture. Reason: " + drawReason},
        {"Texture::generateMipmaps", [&] { return unloaded->generateMipmaps(); },
         "[ERROR] Unable to generate mipmaps. Reason: " + drawReason},
        {"SpriteBatch::end",
         [&] {
             batch.begin();
             batch.draw(unloaded, 0.0f, 0.0f);
             batch.end();
             return batch.getDrawCalls() != 0;
         },
         "[ERROR] SpriteBatch::end: " + drawReason},
    };
    for (const auto& c : cases) {
        LogCapture log;
        checks.expect(!c.succeeds(), std::string(c.call) + " answers empty or false");
        checks.expectEqual(log.lines(), Lines{c.line}, std::string(c.call) + "'s log");
    }

    // None of that spoils what comes once the context exists.
    auto& gl = OmbrixTest::GlContext::get();
    gl.clear(0.0f, 0.0f, 0.0f);
    LogCapture log;
    checks.expect(Ombrix::Texture::load(imagePath) != nullptr, "a texture loads");
    checks.expect(Ombrix::FreeTypeFont::load(fontPath, 24) != nullptr, "a font loads");
    checks.expect(shader.compile(GL_VERTEX_SHADER, vertexSource) &&
                      shader.compile(GL_FRAGMENT_SHADER, fragmentSource) && shader.link(),
                  "the shader builds");
    const auto texture = Ombrix::Texture::load(white);
    Ombrix::Sprite::draw(texture, 10.0f, 10.0f);
    batch.begin();
    batch.draw(texture, 20.0f, 10.0f);
    batch.end();
    const OmbrixTest::Frame frame = gl.read();
    checks.expect(frame.lit(10, 10), "the sprite renderer draws");
    checks.expect(frame.lit(20, 10), "the sprite batch draws");
    checks.expectEqual(log.lines(), Lines{}, "log once the context exists");
    return checks.result();
}

TEST(LoadingWithoutAContext, EachLoaderAndDrawerSaysWhyAndAllWorkOnceTheContextExists) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(loadersAndDrawersWithoutAContext);
}

// A game that loads in initialize(), before Application::run makes the context, crashed there
// with SIGSEGV before any line reached the log.
int gameLoadingInInitialize() {
    ChildChecks checks;
    OmbrixTest::ScriptedApp game;
    std::shared_ptr<Ombrix::Texture> texture;
    std::shared_ptr<Ombrix::FreeTypeFont> font;
    game.onInitialize = [&] {
        texture = Ombrix::Texture::load(imagePath);
        font = Ombrix::FreeTypeFont::load(fontPath, 24);
    };
    game.onLoadContent = [] { Ombrix::Application::quit(); };
    const LogCapture log;
    checks.expectEqual(Ombrix::Application::run(&game), 0, "exit status of run");
    checks.expect(!texture && !font, "nothing loaded");
    checks.expectEqual(
        log.lines(),
        Lines{"[INFO] Ombrix Engine initializing.",
              "[ERROR] Unable to load texture: " + imagePath + ". Reason: " + reason,
              "[ERROR] Error loading font file: " + reason + ". File: \"" + fontPath + "\"",
              "[INFO] Ombrix Engine initialized."},
        "log");
    return checks.result();
}

TEST(LoadingWithoutAContext, GameThatLoadsInInitializeRunsAndEndsNormally) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(gameLoadingInInitialize);
}

} // namespace
