#include "engine/core/RegularFile.hpp"
#include "engine/render/GreyBitmap.hpp"
#include "engine/render/QuadProgram.hpp"
#include "engine/render/RenderContext.hpp"
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Shader.hpp>

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstring>
#include <utility>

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

// Glyph rows are packed at their own width, which is often not a multiple of 4 bytes.
class TightUnpacking {
public:
    TightUnpacking() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    TightUnpacking(const TightUnpacking&) = delete;
    TightUnpacking& operator=(const TightUnpacking&) = delete;
    ~TightUnpacking() { glPixelStorei(GL_UNPACK_ALIGNMENT, saved); }

private:
    GLint saved = 4;
};

// Every code the font lacks shows its missing glyph, so one oversized glyph costs its
// texture up to 128 times.
bool oversized(long width, long rows, int maxExtent) {
    if (width <= maxExtent && rows <= maxExtent) {
        return false;
    }
    gLogger->log(Error, "Error loading font file: glyph larger than " +
                            std::to_string(FreeTypeFont::maxGlyphEms) + " em");
    return true;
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
    int width = 0;
    for (const char byte : text) {
        width += getAdvance(static_cast<unsigned char>(byte));
    }
    return width;
}

std::shared_ptr<FreeTypeFont> FreeTypeFont::load(const std::string& path, int size) {
    if (size < minSize || size > maxSize) {
        gLogger->log(Error, "Error loading font file: size outside " + std::to_string(minSize) +
                                " to " + std::to_string(maxSize) + " points");
        return nullptr;
    }
    // Opening a pipe would block until a writer comes; reading a device may never end.
    if (!detail::regularFileSize(path)) {
        gLogger->log(Error, "Error loading font file: " + errorText(FT_Err_Cannot_Open_Resource));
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
        gLogger->log(Error, "Error loading font file: " + errorText(error));
        return nullptr;
    }
    FacePtr face(rawFace);
    // Fails for a font of bitmap strikes alone at a size it has no strike for.
    if (const FT_Error error = FT_Set_Char_Size(face.get(), size * 64, size * 64, 96, 96);
        error != 0) {
        gLogger->log(Error, "Error loading font file: " + errorText(error));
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
        const TightUnpacking unpacking;
        for (FT_ULong code = 0; code < glyphCount; ++code) {
            if (!buildGlyph(code, face.get(), maxExtent, quads, font->textures[code],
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

bool FreeTypeFont::buildGlyph(FT_ULong code, FT_Face face, int maxExtent, std::vector<float>& quads,
                              GLuint texture, int& advance) {
    if (const FT_Error error =
            FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_FORCE_AUTOHINT);
        error != 0) {
        gLogger->log(Error, "FT_Load_Glyph failed: " + errorText(error));
        return false;
    }
    FT_Glyph rawGlyph = nullptr;
    if (const FT_Error error = FT_Get_Glyph(face->glyph, &rawGlyph); error != 0) {
        gLogger->log(Error, "FT_Get_Glyph failed: " + errorText(error));
        return false;
    }
    GlyphPtr glyph(rawGlyph);
    if (glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        // Rasterising allocates the whole bitmap, so an oversized outline is refused first.
        FT_BBox box{};
        FT_Glyph_Get_CBox(glyph.get(), FT_GLYPH_BBOX_PIXELS, &box);
        if (oversized(box.xMax - box.xMin, box.yMax - box.yMin, maxExtent)) {
            return false;
        }
        // On failure the handle still refers to the untouched outline glyph.
        FT_Glyph converted = glyph.release();
        const FT_Error error = FT_Glyph_To_Bitmap(&converted, FT_RENDER_MODE_NORMAL, nullptr, 1);
        glyph.reset(converted);
        if (error != 0) {
            gLogger->log(Error, "FT_Glyph_To_Bitmap failed: " + errorText(error));
            return false;
        }
    }
    const auto* bitmapGlyph = reinterpret_cast<const FT_BitmapGlyphRec*>(glyph.get());
    if (oversized(bitmapGlyph->bitmap.width, bitmapGlyph->bitmap.rows, maxExtent)) {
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
