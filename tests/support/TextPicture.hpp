#pragma once

#include "support/Frame.hpp"

#include <string>
#include <vector>

namespace Ombrix {
class Font;
}

namespace OmbrixTest {

/// Text as a player should see it drawn in opaque white over black, built on the CPU from the
/// glyph bitmaps FreeType gives, at the pen positions of the shaped lines: one grey level per
/// pixel, rows top first. What the atlas, its uploads and the batch do to the glyphs shows up
/// as a difference from it.
class TextPicture {
public:
    TextPicture(int width, int height);

    /// Adds `text` drawn with the first baseline at (x, y), as Font::draw places it.
    void draw(const Ombrix::Font& font, int x, int y, const std::string& text);

    /// The largest difference from the red channel of `frame`, over the whole frame.
    [[nodiscard]] float maxDifference(const Frame& frame) const;
    /// Pixels at least half covered.
    [[nodiscard]] int inkedPixels() const;

private:
    int width;
    int height;
    std::vector<float> grey;
};

} // namespace OmbrixTest
