// A window that collects what is typed into it as TextInputEvents and draws it with a Font;
// Escape prints it ("typed: " and the UTF-8, one line) and quits. Run from data/.

#include <Ombrix/Ombrix.hpp>

#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace Ombrix;

class TypedText : public Application {
public:
    void initialize() override {
        setTitle("Ombrix typed text");
        setWindowSize(640, 120);
        setBorderless(false);
        text = EventManager::instance()->on<TextInputEvent>(
            [this](const TextInputEvent& input) { typed += input.text; });
        keys = EventManager::instance()->on<KeyboardEvent>([this](const KeyboardEvent& key) {
            if (key.pressed && key.key == Key::Escape) {
                std::cout << "typed: " << typed << std::endl;
                quit();
            }
        });
    }

    void loadContent() override {
        font = Font::load("fonts/CabinBold.ttf", 24);
        if (!font) {
            throwFatal("Cannot load fonts/CabinBold.ttf");
        }
    }

    void render() override {
        Renderer::clear({0.0f, 0.0f, 0.0f, 1.0f});
        font->draw(12.0f, 60.0f, typed, {1.0f, 1.0f, 1.0f, 1.0f});
    }

private:
    Subscription text;
    Subscription keys;
    std::shared_ptr<Font> font;
    std::string typed;
};

} // namespace

int main(int, char**) {
    TypedText program;
    return Application::run(&program);
}
