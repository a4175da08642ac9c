#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <optional>
#include <string>

namespace OmbrixTest {

struct FreeTypeLibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FreeTypeFaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FreeTypeLibrary = std::unique_ptr<FT_LibraryRec_, FreeTypeLibraryDeleter>;
using FreeTypeFace = std::unique_ptr<FT_FaceRec_, FreeTypeFaceDeleter>;

/// Face 0 of a font file in a FreeType library of its own, for the tests' references.
struct OpenedFace {
    FreeTypeLibrary library;
    FreeTypeFace face;
};

/// Nothing when FreeType cannot start or open `path`.
[[nodiscard]] inline std::optional<OpenedFace> openFace(const std::string& path) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        return std::nullopt;
    }
    OpenedFace opened{FreeTypeLibrary(rawLibrary), nullptr};
    FT_Face rawFace = nullptr;
    if (FT_New_Face(rawLibrary, path.c_str(), 0, &rawFace) != 0) {
        return std::nullopt;
    }
    opened.face.reset(rawFace);
    return opened;
}

} // namespace OmbrixTest
