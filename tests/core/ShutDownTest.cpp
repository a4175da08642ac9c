#include "support/ChildChecks.hpp"
#include "support/ScriptedApp.hpp"

#include <Ombrix/core/Application.hpp>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

using Ombrix::Application;
using OmbrixTest::ChildChecks;

// What a state saw of the GL context when it was released.
struct Release {
    bool released = false;
    SDL_GLContext context = nullptr;
    bool textureAlive = false;
    int exits = 0;
};

// Global, so that a state the engine fails to release in time can still record its end.
Release release;

// A state that owns a GL texture, as the demo's states do, and records its own release.
class TextureState : public Ombrix::State {
public:
    TextureState() {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    TextureState(const TextureState&) = delete;
    TextureState& operator=(const TextureState&) = delete;
    ~TextureState() override {
        release.released = true;
        release.context = SDL_GL_GetCurrentContext();
        // Without a context the call is ignored and reports false.
        release.textureAlive = glIsTexture(texture) == GL_TRUE;
        glDeleteTextures(1, &texture);
    }

    void update(float) override {
        if (quitOnUpdate) {
            Application::quit();
        }
    }
    void onExit() override { ++release.exits; }

    bool quitOnUpdate = false;

private:
    GLuint texture = 0;
};

struct Ending {
    const char* name;
    bool quitInLoadContent; // the state is then only requested, never current
};

void PrintTo(const Ending& c, std::ostream* out) {
    *out << c.name;
}

int releasedWithTheContext(bool quitInLoadContent) {
    ChildChecks checks;
    OmbrixTest::ScriptedApp app;
    SDL_GLContext context = nullptr;
    app.onLoadContent = [&] {
        context = SDL_GL_GetCurrentContext();
        auto state = std::make_shared<TextureState>();
        state->quitOnUpdate = !quitInLoadContent;
        Application::setState(state);
        if (quitInLoadContent) {
            Application::quit();
        }
    };
    checks.expectEqual(Application::run(&app), 0, "run");
    checks.expect(release.released, "the state was released before run returned");
    checks.expect(release.context != nullptr && release.context == context,
                  "released while the application's context was current");
    checks.expect(release.textureAlive, "its texture could still be deleted");
    checks.expectEqual(release.exits, 0, "no onExit at the end of the run");
    return checks.result();
}

class ShutDownTest : public ::testing::TestWithParam<Ending> {};

TEST_P(ShutDownTest, StatesAreReleasedWhileTheirGlContextStillExists) {
    const bool quitInLoadContent = GetParam().quitInLoadContent;
    OMBRIX_EXPECT_IN_OWN_PROCESS([=] { return releasedWithTheContext(quitInLoadContent); });
}

INSTANTIATE_TEST_SUITE_P(Application, ShutDownTest,
                         ::testing::Values(Ending{"current_state", false},
                                           Ending{"requested_state", true}));

} // namespace
