// FreeTypeFont::load on arbitrary bytes: it either logs exactly one failure line and keeps no
// texture, or returns a font whose 128 glyphs exist and can be drawn and measured.

#include "fuzz/FuzzSession.hpp"
#include "support/TextureProbe.hpp"

#include <Ombrix/render/FreeTypeFont.hpp>

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using OmbrixFuzz::FuzzSession;
using OmbrixFuzz::startsWith;

// Recognises only the error lines whose text begins with one of these FreeType messages, each
// preceded by "[ERROR] ".
bool isFreeTypeFailure(const std::string& line) {
    for (const char* prefix :
         {"Error initializing FreeType Library: ", "Error loading font file: ",
          "FT_Load_Glyph failed: ", "FT_Get_Glyph failed: ", "FT_Glyph_To_Bitmap failed: "}) {
        if (startsWith(line, std::string("[ERROR] ") + prefix)) {
            return true;
        }
    }
    return false;
}

// Every byte value, the ones without a glyph included.
std::string allBytes() {
    // Starts at 1, so the text holds no NUL. It is 255 bytes long, which includes codes at and
    // above glyphCount.
    std::string text;
    for (int code = 1; code < 256; ++code) {
        text.push_back(static_cast<char>(code));
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSession& session = FuzzSession::get();
    const std::string& path = session.write(data, size, ".ttf");

    std::shared_ptr<Ombrix::FreeTypeFont> font;
    // kept is the number of texture names that TextureProbe counts as still present after the
    // load.
    const unsigned kept =
        OmbrixTest::TextureProbe::namesKeptBy([&] { font = Ombrix::FreeTypeFont::load(path, 24); });
    const auto lines = session.log().lines();

    // A failed load must leave behind exactly one FreeType error line and no texture.
    if (!font) {
        session.expect(lines.size() == 1, "a failed load logs exactly one line");
        session.expect(isFreeTypeFailure(lines[0]), "a failed load logs a FreeType failure");
        session.expect(kept == 0, "a failed load leaves no texture behind");
        return 0;
    }
    session.expect(lines.empty(), "a successful load logs nothing");
    // With this check, a successful load must leave one live texture for each glyph code below
    // glyphCount.
    session.expect(kept == Ombrix::FreeTypeFont::glyphCount, "a font owns 128 glyph textures");
    session.expect(font->getSize() == 24, "a font keeps its size");
    for (unsigned code = 0; code < Ombrix::FreeTypeFont::glyphCount; ++code) {
        session.expect(glIsTexture(font->getTexture(static_cast<unsigned char>(code))) == GL_TRUE,
                       "glyph " + std::to_string(code) + " has a texture");
    }
    const std::string text = allBytes();
    font->draw(8.0f, 40.0f, text, {1.0f, 1.0f, 1.0f, 1.0f});
    // The width is discarded; only the absence of log lines is checked afterwards.
    static_cast<void>(font->getTextWidth(text));
    session.expect(session.log().lines().empty(), "drawing logs nothing");
    return 0;
}
