#include "engine/render/RenderContext.hpp"

#include "support/ChildChecks.hpp"
#include "support/GlWindow.hpp"
#include "support/LogCapture.hpp"
#include "support/TempDir.hpp"
#include "support/TestTextures.hpp"

#include "engine/render/FontAccess.hpp"
#include "engine/render/GlyphCache.hpp"
#include <Ombrix/render/Font.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/RenderTexture.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Screenshot.hpp>
#include <Ombrix/render/Shader.hpp>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Ombrix::detail::RenderContext;
using OmbrixTest::ChildChecks;
using OmbrixTest::GlWindow;

// One kind of GL-owning object: how to make one, the GL name it owns, and whether that name
// still names a live object of its kind in the current context.
struct Kind {
    const char* name;
    std::function<std::shared_ptr<void>(const OmbrixTest::TempDir&)> make;
    std::function<GLuint(const std::shared_ptr<void>&)> owned;
    std::function<bool(GLuint)> alive;
};

std::shared_ptr<void> linkedShader() {
    auto shader = std::make_shared<Ombrix::Shader>();
    const bool built = shader->loadFromFile(GL_VERTEX_SHADER, "shaders/spriteShader.vert") &&
                       shader->loadFromFile(GL_FRAGMENT_SHADER, "shaders/spriteShader.frag") &&
                       shader->link();
    if (!built) {
        throw std::runtime_error("the sprite shader does not build");
    }
    return shader;
}

// A font that has drawn "A", so that the glyph atlas it shares has a page texture.
std::shared_ptr<Ombrix::Font> fontThatDrew() {
    auto font = Ombrix::Font::load("fonts/CabinBold.ttf", 24);
    if (!font) {
        throw std::runtime_error("the font does not load");
    }
    font->draw(4.0f, 40.0f, "A", {1.0f, 1.0f, 1.0f, 1.0f});
    return font;
}

const Kind kinds[] = {
    {"Texture",
     [](const OmbrixTest::TempDir& dir) -> std::shared_ptr<void> {
         return OmbrixTest::solidTexture(dir, "t", 4, 4, {1, 2, 3, 255});
     },
     [](const std::shared_ptr<void>& object) {
         return static_cast<Ombrix::Texture*>(object.get())->getId();
     },
     [](GLuint name) { return glIsTexture(name) == GL_TRUE; }},
    {"FreeTypeFont",
     [](const OmbrixTest::TempDir&) -> std::shared_ptr<void> {
         return Ombrix::FreeTypeFont::load("fonts/CabinBold.ttf", 12);
     },
     [](const std::shared_ptr<void>& object) {
         return static_cast<Ombrix::FreeTypeFont*>(object.get())->getTexture('A');
     },
     [](GLuint name) { return glIsTexture(name) == GL_TRUE; }},
    {"Shader", [](const OmbrixTest::TempDir&) { return linkedShader(); },
     [](const std::shared_ptr<void>& object) {
         return static_cast<Ombrix::Shader*>(object.get())->getProgram();
     },
     [](GLuint name) { return glIsProgram(name) == GL_TRUE; }},
    {"RenderTexture",
     [](const OmbrixTest::TempDir&) -> std::shared_ptr<void> {
         return Ombrix::RenderTexture::create(8, 8);
     },
     [](const std::shared_ptr<void>& object) {
         return static_cast<Ombrix::RenderTexture*>(object.get())->getTexture()->getId();
     },
     [](GLuint name) { return glIsTexture(name) == GL_TRUE; }},
    {"Font's glyph page", [](const OmbrixTest::TempDir&) { return fontThatDrew(); },
     [](const std::shared_ptr<void>& object) {
         const auto& font = *static_cast<Ombrix::Font*>(object.get());
         return static_cast<GLuint>(Ombrix::detail::FontAccess::cache(font)->getTexture(0));
     },
     [](GLuint name) { return glIsTexture(name) == GL_TRUE; }},
};

// A GL context with a render context open on it, as Application::run has them.
struct Platform {
    GlWindow window{"render context", 0, 0, 64, 64, SDL_WINDOW_HIDDEN};
    std::optional<RenderContext> render{std::in_place};
};

// Objects outlive the render context they were made under: one is let go while its GL context
// is still current, and must leave its name to GL; another lives on into a second platform,
// whose own objects are numbered from the start again, and must delete none of them.
int objectsDeleteOnlyUnderTheirOwnRenderContext() {
    ChildChecks checks;
    const OmbrixTest::TempDir dir;
    for (const Kind& kind : kinds) {
        const std::string name = kind.name;
        auto first = std::make_unique<Platform>();
        std::shared_ptr<void> early = kind.make(dir);
        std::shared_ptr<void> released = kind.make(dir);
        const GLuint earlyName = kind.owned(early);
        const GLuint releasedName = kind.owned(released);
        first->render.reset();
        released.reset();
        checks.expect(kind.alive(releasedName), name + " deleted after its render context ended");
        first.reset();

        const Platform second;
        const std::shared_ptr<void> late = kind.make(dir);
        const GLuint lateName = kind.owned(late);
        checks.expectEqual(lateName, earlyName, name + ": the second context reuses the name");
        early.reset();
        checks.expect(kind.alive(lateName), name + " of the second context deleted by the first's");
    }
    return checks.result();
}

TEST(RenderContextDeathTest, ObjectsDeleteTheirNamesOnlyUnderTheirOwnRenderContext) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(objectsDeleteOnlyUnderTheirOwnRenderContext);
}

int objectsDeleteTheirNamesWhileItLives() {
    ChildChecks checks;
    const OmbrixTest::TempDir dir;
    const Platform platform;
    for (const Kind& kind : kinds) {
        std::shared_ptr<void> object = kind.make(dir);
        const GLuint name = kind.owned(object);
        object.reset();
        checks.expect(!kind.alive(name), std::string(kind.name) + " deleted");
    }
    return checks.result();
}

TEST(RenderContextDeathTest, ObjectsDeleteTheirNamesWhileItLives) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(objectsDeleteTheirNamesWhileItLives);
}

// A font kept from one render context into the next draws the same text there: its glyphs come
// back from the atlas's CPU copy.
int aFontDrawsTheSameInALaterRenderContext() {
    ChildChecks checks;
    const auto frame = [](const Ombrix::Font& font) {
        Ombrix::Renderer::clear({0.0f, 0.0f, 0.0f, 1.0f});
        font.draw(4.0f, 40.0f, "Ag", {1.0f, 1.0f, 1.0f, 1.0f});
        return Ombrix::Screenshot::take().getPixels();
    };
    auto first = std::make_unique<Platform>();
    const std::shared_ptr<Ombrix::Font> font = fontThatDrew();
    const std::vector<std::uint8_t> before = frame(*font);
    first.reset();

    const Platform second;
    const std::vector<std::uint8_t> after = frame(*font);
    checks.expect(std::count(before.begin(), before.end(), std::uint8_t{255}) > 100,
                  "the text shows in the first context");
    checks.expect(after == before, "the text shows the same in the second");
    return checks.result();
}

TEST(RenderContextDeathTest, AFontDrawsTheSameInALaterRenderContext) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(aFontDrawsTheSameInALaterRenderContext);
}

int oneAtATime() {
    ChildChecks checks;
    const Platform platform;
    checks.expect(RenderContext::current() == &*platform.render, "the open one is current");
    try {
        RenderContext second;
        checks.expect(false, "a second render context opened");
    } catch (const std::logic_error&) {
    }
    checks.expect(RenderContext::current() == &*platform.render, "the first one stays current");
    return checks.result();
}

TEST(RenderContextDeathTest, OneIsOpenAtATime) {
    OMBRIX_EXPECT_IN_OWN_PROCESS(oneAtATime);
}

} // namespace
