// A game that reports what Keyboard and Mouse say, a line on standard output at every change,
// for input.sh to drive with real X input. Escape ends it, as does a minute of game time.
#include <Ombrix/core/Application.hpp>
#include <Ombrix/input/Keyboard.hpp>
#include <Ombrix/input/Mouse.hpp>

#include <glm/vec2.hpp>

#include <exception>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Ombrix;

class InputProbe : public Application {
public:
    void initialize() override {
        setTitle("Ombrix input probe");
        setWindowSize(240, 180);
        setBorderless(false);
    }

    void update(float dt) override {
        for (auto& [key, name, down] : keys) {
            report(Keyboard::isDown(key), down, "key " + name);
        }
        for (auto& [button, name, down] : buttons) {
            report(Mouse::isDown(button), down, "button " + name);
        }
        if (const glm::ivec2 now = Mouse::getPosition(); now != position) {
            position = now;
            std::cout << "mouse " << now.x << ' ' << now.y << std::endl;
        }
        seconds += dt;
        if ((Keyboard::isDown(Key::Escape) || seconds > 60.0f) && isRunning()) {
            quit();
        }
    }

private:
    template <typename Code> struct Watched {
        Code code;
        std::string name;
        bool down = false;
    };

    static void report(bool now, bool& before, const std::string& what) {
        if (now != before) {
            before = now;
            std::cout << what << (now ? " down" : " up") << std::endl;
        }
    }

    // Codes that name no key or button as well: they must never read as held.
    std::vector<Watched<Key>> keys{{Key::A, "A"},
                                   {Key::LShift, "LShift"},
                                   {Key::F2, "F2"},
                                   {static_cast<Key>(-1), "-1"},
                                   {static_cast<Key>(0x40000000 | 512), "beyond"}};
    std::vector<Watched<MouseButton>> buttons{{MouseButton::Left, "Left"},
                                              {MouseButton::Right, "Right"},
                                              {static_cast<MouseButton>(0), "0"},
                                              {static_cast<MouseButton>(33), "33"},
                                              {static_cast<MouseButton>(35), "35"}};
    glm::ivec2 position{-1, -1};
    float seconds = 0.0f;
};

} // namespace

int main(int, char**) {
    InputProbe probe;
    try {
        return Application::run(&probe);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
