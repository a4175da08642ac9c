// Font::load and layout on arbitrary bytes. An input is one byte n, n bytes of text (any bytes,
// mostly not valid UTF-8) and the font file. A load either logs exactly one failure line naming
// the file and gives no font, or gives a font that measures and draws the text, with Cabin
// Bold as its fallback, logging nothing but warnings about glyphs it cannot draw.

#include "fuzz/FuzzSession.hpp"

#include <Ombrix/render/Font.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using OmbrixFuzz::FuzzSession;
using OmbrixFuzz::startsWith;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t textSize = std::min<std::size_t>(data[0], size - 1);
    const std::string text(reinterpret_cast<const char*>(data + 1), textSize);
    FuzzSession& session = FuzzSession::get();
    const std::string& path = session.write(data + 1 + textSize, size - 1 - textSize, ".ttf");

    const auto font = Ombrix::Font::load(path, 24);
    const auto lines = session.log().lines();
    if (!font) {
        session.expect(lines.size() == 1, "a failed load logs exactly one line");
        session.expect(
            startsWith(lines[0], "[ERROR] Failed to load font \"" + path + "\". Reason: "),
            "a failed load names the file");
        return 0;
    }
    session.expect(lines.empty(), "a successful load logs nothing");
    session.expect(font->getLineHeight() >= 1, "a line is at least a pixel high");
    // Kept for the whole run, and with it the glyph atlas: making its page texture afresh for
    // each input costs llvmpipe a shader compilation, a second each.
    static const auto fallback = Ombrix::Font::load("fonts/CabinBold.ttf", 24);
    font->addFallback(fallback);
    session.expect(font->getTextWidth(text) >= 0, "widths are never negative");
    font->draw(8.0f, 40.0f, text, {1.0f, 1.0f, 1.0f, 1.0f});
    font->draw(8.0f, 80.0f, "Hé, Привет 日本 مرحبا\nשלום नमस्ते", {1.0f, 1.0f, 1.0f, 1.0f});
    for (const std::string& line : session.log().lines()) {
        session.expect(startsWith(line, "[WARNING] Glyph "), "drawing logs only glyph warnings");
    }
    return 0;
}
