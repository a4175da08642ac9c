#include "engine/core/RegularFile.hpp"
#include "engine/log/FailureMessage.hpp"
#include "engine/render/CurrentContext.hpp"
#include "engine/render/GreyBitmap.hpp"
#include "engine/render/QuadProgram.hpp"
#include "engine/render/RenderContext.hpp"
#include "engine/render/StrikeSizes.hpp"
#include "engine/render/UnpackGuard.hpp"
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Shader.hpp>

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace Ombrix {
namespace {

// FreeType's own list of codes and texts, expanded from its error-definition header.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST }
const std::pair<int, const char*> errorList[] =
#include FT_ERRORS_H
    ;

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct GlyphDeleter {
    void operator()(FT_Glyph glyph) const { FT_Done_Glyph(glyph); }
};
using LibraryPtr = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;
using GlyphPtr = std::unique_ptr<FT_GlyphRec_, GlyphDeleter>;

// A font's failure line: the loader's text, then the file.
void logFailure(const std::string& text, const std::string& path, const std::string& reason = {}) {
    detail::FailureMessage message(text);
    message.file(path);
    if (!reason.empty()) {
        message.reason(reason);
    }
    gLogger->log(Error, message.str());
}

// Every code the font lacks shows its missing glyph, so one oversized glyph costs its
// texture up to 128 times.
bool oversized(long width, long rows, int maxExtent, const std::string& path) {
    if (width <= maxExtent && rows <= maxExtent) {
        return false;
    }
    logFailure("Error loading font file: glyph larger than " +
                   std::to_string(FreeTypeFont::maxGlyphEms) + " em",
               path);
    return true;
}

constexpr FT_ULong firstPrintable = 0x20;
constexpr FT_ULong lastPrintable = 0x7E;

bool reachesAscii(FT_Face face, FT_ULong base) {
    for (FT_ULong code = firstPrintable + 1; code <= lastPrintable; ++code) {
        if (FT_Get_Char_Index(face, base + code) != 0) {
            return true;
        }
    }
    return false;
}

// Where the printable codes 0x20-0x7E are looked up; nothing when no character map of the face
// reaches them. FreeType selects a Unicode map whenever the face has one, and that choice
// stands. Windows bitmap fonts and symbol fonts have none, and FreeType then selects nothing,
// so that every code would show the missing glyph: take the symbol map, whose printable codes
// Windows looks up at U+F020-U+F07E (or at the codes themselves), else the first map that
// reaches printable ASCII, such as the one map of a Windows bitmap font.
std::optional<FT_ULong> printableBase(FT_Face face) {
    if (face->charmap != nullptr) {
        return 0;
    }
    std::vector<FT_CharMap> maps(face->charmaps, face->charmaps + face->num_charmaps);
    std::stable_partition(maps.begin(), maps.end(),
                          [](FT_CharMap map) { return map->encoding == FT_ENCODING_MS_SYMBOL; });
    for (const FT_CharMap map : maps) {
        FT_Set_Charmap(face, map);
        if (map->encoding == FT_ENCODING_MS_SYMBOL && reachesAscii(face, 0xF000)) {
            return 0xF000;
        }
        if (reachesAscii(face, 0)) {
            return 0;
        }
    }
    return std::nullopt;
}

std::map<int, std::string> buildErrorTable() {
    std::map<int, std::string> table;
    for (const auto& [code, text] : errorList) {
        table.emplace(code, text);
    }
    return table;
}

} // namespace

std::map<int, std::string> FreeTypeFont::freeTypeErrors = buildErrorTable();

FreeTypeFont::FreeTypeFont(const std::array<GLuint, glyphCount>& textures,
                           const std::array<int, glyphCount>& advances, GLuint vao, GLuint vbo,
                           int size)
    : textures(textures), advances(advances), vao(vao), vbo(vbo), size(size),
      context(detail::RenderContext::life()) {}

FreeTypeFont::~FreeTypeFont() {
    if (context.expired()) {
        return;
    }
    glDeleteTextures(static_cast<GLsizei>(glyphCount), textures.data());
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
}

std::string FreeTypeFont::errorText(int code) {
    return freeTypeErrors[code];
}

int FreeTypeFont::textureExtent(int extent) {
    int padded = 1;
    while (padded < extent) {
        padded *= 2;
    }
    return padded;
}

int FreeTypeFont::getAdvance(unsigned char code) const {
    return code < glyphCount ? advances[code] : 0;
}

GLuint FreeTypeFont::getTexture(unsigned char code) const {
    return code < glyphCount ? textures[code] : 0;
}

int FreeTypeFont::getTextWidth(const std::string& text) const {
    // Advances reach a million pixels in a hostile font: a few thousand of them pass an int.
    std::int64_t width = 0;
    for (const char byte : text) {
        width += getAdvance(static_cast<unsigned char>(byte));
    }
    if (width > std::numeric_limits<int>::max()) {
        gLogger->log(Warning, "Text " + std::to_string(width) + " pixels wide measured as " +
                                  std::to_string(std::numeric_limits<int>::max()) +
                                  ", the widest an int holds");
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(width);
}

std::shared_ptr<FreeTypeFont> FreeTypeFont::load(const std::string& path, int size) {
    if (!detail::hasGlContext()) {
        logFailure(std::string("Error loading font file: ") + detail::noGlContext, path);
        return nullptr;
    }
    if (size < minSize || size > maxSize) {
        logFailure("Error loading font file: size outside " + std::to_string(minSize) + " to " +
                       std::to_string(maxSize) + " points",
                   path);
        return nullptr;
    }
    // Opening a pipe would block until a writer comes; reading a device may never end.
    if (!detail::regularFileSize(path)) {
        logFailure("Error loading font file: " + errorText(FT_Err_Cannot_Open_Resource), path,
                   detail::notRegularFile(path));
        return nullptr;
    }
    FT_Library rawLibrary = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&rawLibrary); error != 0) {
        gLogger->log(Error, "Error initializing FreeType Library: " + errorText(error));
        return nullptr;
    }
    LibraryPtr library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (const FT_Error error = FT_New_Face(library.get(), path.c_str(), 0, &rawFace); error != 0) {
        logFailure("Error loading font file: " + errorText(error), path);
        return nullptr;
    }
    FacePtr face(rawFace);
    // Fails for a font of bitmap strikes alone at a size it has no strike for.
    if (const FT_Error error = FT_Set_Char_Size(face.get(), size * 64, size * 64, 96, 96);
        error != 0) {
        std::string reason;
        if (error == FT_Err_Invalid_Pixel_Size && face->num_fixed_sizes > 0) {
            reason = "no bitmap of " + std::to_string(detail::requestedPixels(size)) +
                     " px; the font has " + detail::strikeSizes(face.get());
        }
        logFailure("Error loading font file: " + errorText(error), path, reason);
        return nullptr;
    }
    const std::optional<FT_ULong> base = printableBase(face.get());
    if (!base) {
        logFailure("Error loading font file: no character map reaches ASCII", path);
        return nullptr;
    }
    const int maxExtent = (maxGlyphEms * size * 96 + 71) / 72; // in pixels, rounded up

    std::array<GLuint, glyphCount> textures{};
    glGenTextures(static_cast<GLsizei>(glyphCount), textures.data());
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Owns the GL names from here on, so any failure below releases them.
    std::unique_ptr<FreeTypeFont> font(new FreeTypeFont(textures, {}, vao, vbo, size));

    std::vector<float> quads;
    quads.reserve(glyphCount * 16);
    {
        // Glyph rows are packed at their own width, which is often not a multiple of 4 bytes.
        const detail::UnpackGuard unpack(0, 1);
        for (FT_ULong code = 0; code < glyphCount; ++code) {
            const bool printable = code >= firstPrintable && code <= lastPrintable;
            const FT_UInt index = FT_Get_Char_Index(face.get(), printable ? *base + code : code);
            if (!buildGlyph(index, face.get(), path, maxExtent, quads, font->textures[code],
                            font->advances[code])) {
                return nullptr;
            }
        }
    }

    detail::describeQuadVertices();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(float)),
                 quads.data(), GL_STATIC_DRAW);

    face.reset();
    library.reset();

    // The first load builds the program all fonts share (until one has, each load tries).
    if (detail::RenderContext* render = detail::RenderContext::current()) {
        detail::QuadProgram& program = render->fontProgram();
        if (program.build()) {
            glUniform4f(program.shader().getUniformLocation("color"), 1.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    return std::shared_ptr<FreeTypeFont>(font.release());
}

bool FreeTypeFont::buildGlyph(FT_UInt index, FT_Face face, const std::string& path, int maxExtent,
                              std::vector<float>& quads, GLuint texture, int& advance) {
    if (const FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_FORCE_AUTOHINT); error != 0) {
        logFailure("FT_Load_Glyph failed: " + errorText(error), path);
        return false;
    }
    FT_Glyph rawGlyph = nullptr;
    if (const FT_Error error = FT_Get_Glyph(face->glyph, &rawGlyph); error != 0) {
        logFailure("FT_Get_Glyph failed: " + errorText(error), path);
        return false;
    }
    GlyphPtr glyph(rawGlyph);
    if (glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        // Rasterising allocates the whole bitmap, so an oversized outline is refused first.
        FT_BBox box{};
        FT_Glyph_Get_CBox(glyph.get(), FT_GLYPH_BBOX_PIXELS, &box);
        if (oversized(box.xMax - box.xMin, box.yMax - box.yMin, maxExtent, path)) {
            return false;
        }
        // On failure the handle still refers to the untouched outline glyph.
        FT_Glyph converted = glyph.release();
        const FT_Error error = FT_Glyph_To_Bitmap(&converted, FT_RENDER_MODE_NORMAL, nullptr, 1);
        glyph.reset(converted);
        if (error != 0) {
            logFailure("FT_Glyph_To_Bitmap failed: " + errorText(error), path);
            return false;
        }
    }
    const auto* bitmapGlyph = reinterpret_cast<const FT_BitmapGlyphRec*>(glyph.get());
    if (oversized(bitmapGlyph->bitmap.width, bitmapGlyph->bitmap.rows, maxExtent, path)) {
        return false;
    }
    const detail::GreyBitmap grey(glyph->library, bitmapGlyph->bitmap);
    const FT_Bitmap& bitmap = grey.bitmap();
    const int width = grey.usable() ? static_cast<int>(bitmap.width) : 0;
    const int rows = grey.usable() ? static_cast<int>(bitmap.rows) : 0;

    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const int padW = textureExtent(width);
    const int padH = textureExtent(rows);
    std::vector<unsigned char> texels(static_cast<std::size_t>(padW) * padH, 0);
    // A glyph whose outline encloses no area may have rows but no columns, and then FreeType
    // gives it no buffer at all.
    for (int row = 0; bitmap.buffer != nullptr && row < rows; ++row) {
        std::memcpy(&texels[static_cast<std::size_t>(row) * padW],
                    bitmap.buffer + static_cast<std::ptrdiff_t>(row) * width, width);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, padW, padH, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());

    const auto left = static_cast<float>(bitmapGlyph->left);
    const float top = -static_cast<float>(bitmapGlyph->top);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(rows);
    const float u = w / static_cast<float>(padW);
    const float v = h / static_cast<float>(padH);
    quads.insert(quads.end(), {left, top, 0.0f, 0.0f,  //
                               left, h + top, 0.0f, v, //
                               left + w, top, u, 0.0f, //
                               left + w, h + top, u, v});
    advance = static_cast<int>(face->glyph->advance.x >> 6);
    return true;
}

void FreeTypeFont::draw(float x, float y, const std::string& text, const glm::vec4& colour) const {
    detail::RenderContext* render = detail::RenderContext::require("FreeTypeFont::draw");
    if (render == nullptr) {
        return;
    }
    detail::QuadProgram& program = render->fontProgram();
    if (program.use(*render) == 0) {
        return;
    }
    glBindVertexArray(vao);
    // Until the game chooses a blend mode, text blends for itself and leaves blending off.
    const bool chosen = render->applyBlendMode();
    if (!chosen) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    Shader& shader = program.shader();
    const GLint translate = shader.getUniformLocation("translate");
    glUniform2f(translate, x, y);
    glUniform4f(shader.getUniformLocation("color"), colour.r, colour.g, colour.b, colour.a);
    glActiveTexture(GL_TEXTURE0);
    float penX = x;
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= glyphCount) {
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, textures[code]);
        glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(4 * code), 4);
        penX += static_cast<float>(advances[code]);
        glUniform2f(translate, penX, y);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!chosen) {
        glDisable(GL_BLEND);
    }
}

} // namespace Ombrix
