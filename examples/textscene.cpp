// Text scene: one font and its chain of fallbacks showing many scripts at once: Latin with
// accents, Cyrillic and Greek, Arabic and Hebrew (joined, right to left, inside Latin lines),
// Devanagari conjuncts and CJK, and a line you type into (UTF-8 from the keyboard, as
// TextInputEvents; Backspace takes back a character). Everything is drawn through one
// SpriteBatch. Run it from data/: the first font is data's Cabin Bold; the others are Debian's
// font packages at their system paths (fonts-dejavu-core, culmus, fonts-lohit-deva,
// fonts-noto-cjk). A font that is missing is named on screen and in ombrix.log, and its
// scripts show the first font's missing-glyph box. The title counts the characters typed; on
// quitting it prints what was typed.
#include <Ombrix/core/Application.hpp>
#include <Ombrix/events/Event.hpp>
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/Font.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/SpriteBatch.hpp>

#include <cstddef>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Ombrix;

constexpr int width = 960;
constexpr int height = 600;
constexpr int points = 20;

// A font of the chain, where Debian puts it, and what it brings.
struct Fallback {
    const char* path;
    const char* package;
    const char* scripts;
};

const Fallback fallbacks[] = {
    {"/usr/share/fonts/truetype/culmus/DavidCLM-Medium.otf", "culmus", "Hebrew"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core",
     "Cyrillic, Greek, Arabic"},
    {"/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf", "fonts-lohit-deva",
     "Devanagari"},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "fonts-noto-cjk",
     "Chinese, Japanese, Korean"},
};

// Each line with the name of its script, in that script where it has one.
const char* const lines[] = {
    "Français : « Là-bas, l’été déçoit où naît l’œuvre » — Ærøskøbing, Ångström",
    "Русский: Съешь же ещё этих мягких французских булок",
    "Ελληνικά: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία",
    "العربية: نص حكيم له سر قاطع وذو شأن عظيم",
    "עברית: דג סקרן שט בים מאוכזב ולפתע מצא חברה",
    "हिन्दी: ऋषियों को सताने वाले दुष्ट राक्षसों के राजा रावण का सर्वनाश",
    "中文: 天地玄黄，宇宙洪荒   日本語: いろはにほへと   한국어: 다람쥐 헌 쳇바퀴",
    "Mixed: the word שלום and the word سلام inside one Latin line, 123 ↔ 456",
};

// The number of code points in UTF-8 `text`.
std::size_t codePoints(const std::string& text) {
    std::size_t count = 0;
    for (const char byte : text) {
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

class TextScene : public Application {
public:
    void initialize() override {
        setWindowSize(width, height);
        setBorderless(false);
        showTyped();
    }

    void loadContent() override {
        font = chain(points);
        small = chain(12);
        if (!font || !small) {
            std::cerr << "run from data/: fonts/CabinBold.ttf is missing\n";
            quit();
            return;
        }
        std::string missing;
        for (const Fallback& fallback : fallbacks) {
            if (!present(fallback)) {
                missing += std::string(missing.empty() ? "" : "; ") + fallback.scripts + " (" +
                           fallback.package + ")";
                gLogger->log(Warning, std::string("Text scene: no ") + fallback.path + ": " +
                                          fallback.scripts + " show as boxes; install Debian's " +
                                          fallback.package);
            }
        }
        status = missing.empty() ? "Every font of the chain is here."
                                 : "Missing fonts, their scripts show as boxes: " + missing;
        typedText = EventManager::instance()->on<TextInputEvent>([this](const TextInputEvent& in) {
            typed += in.text;
            showTyped();
        });
        keys = EventManager::instance()->on<KeyboardEvent>([this](const KeyboardEvent& key) {
            if (key.pressed && key.key == Key::Backspace && !typed.empty()) {
                // Back over the continuation bytes to the start of the last code point.
                std::size_t end = typed.size() - 1;
                while (end > 0 && (static_cast<unsigned char>(typed[end]) & 0xC0) == 0x80) {
                    --end;
                }
                typed.erase(end);
                showTyped();
            }
        });
    }

    void render() override {
        Renderer::clear({0.08f, 0.09f, 0.13f, 1.0f});
        if (!font) {
            return;
        }
        Renderer::setBlendMode(BlendMode::Alpha);
        const glm::vec4 title{1.0f, 0.85f, 0.4f, 1.0f};
        const glm::vec4 text{0.92f, 0.94f, 1.0f, 1.0f};
        const glm::vec4 faint{0.6f, 0.65f, 0.75f, 1.0f};
        const auto line = static_cast<float>(font->getLineHeight()) * 1.35f;
        batch.begin();
        float y = 40.0f;
        batch.drawText(font, 24.0f, y, "One font, four fallbacks, one batch", title);
        y += line * 1.2f;
        for (const char* sample : lines) {
            batch.drawText(font, 24.0f, y, sample, text);
            y += line;
        }
        y += line * 0.4f;
        batch.drawText(font, 24.0f, y, "Type: " + typed + "_", title);
        batch.drawText(small, 24.0f, height - 40.0f, status, faint);
        batch.drawText(small, 24.0f, height - 20.0f,
                       "Draw calls last frame: " + std::to_string(drawCalls) +
                           "   frames per second: " + std::to_string(getFPS()),
                       faint);
        batch.end();
        drawCalls = batch.getDrawCalls();
    }

    [[nodiscard]] const std::string& getTyped() const { return typed; }

private:
    // Checked before loading, so that a font left out is a note, not an error.
    static bool present(const Fallback& fallback) {
        std::error_code error;
        return std::filesystem::is_regular_file(fallback.path, error);
    }

    // Cabin Bold at `size` points, falling back on the fonts that are here, at the same size.
    static std::shared_ptr<Font> chain(int size) {
        auto first = Font::load("fonts/CabinBold.ttf", size);
        for (const Fallback& fallback : fallbacks) {
            if (!first || !present(fallback)) {
                continue;
            }
            if (auto loaded = Font::load(fallback.path, size)) {
                first->addFallback(loaded);
            }
        }
        return first;
    }

    void showTyped() {
        setTitle("Ombrix text scene: " + std::to_string(codePoints(typed)) + " typed");
    }

    std::shared_ptr<Font> font;
    std::shared_ptr<Font> small;
    SpriteBatch batch;
    std::string status;
    std::string typed;
    int drawCalls = 0;
    Subscription typedText;
    Subscription keys;
};

} // namespace

int main(int, char**) {
    TextScene scene;
    try {
        const int status = Application::run(&scene);
        std::cout << "typed: " << scene.getTyped() << '\n';
        return status;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
