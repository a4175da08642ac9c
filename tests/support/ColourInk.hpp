#pragma once

#include "support/Box.hpp"
#include "support/Frame.hpp"

#include <optional>
#include <string>

namespace OmbrixTest {

/// The colour drawn into a frame over black: premultiplied, as blending leaves it. Sums are of
/// 0-255 channel values.
struct ColourInk {
    Box box;
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    int lit = 0;
    /// Lit pixels whose channels differ by at least 96: colour, not grey.
    int saturated = 0;

    /// What is drawn in columns `left` to `right`, edges included.
    [[nodiscard]] static ColourInk of(const Frame& frame, int left, int right);
    [[nodiscard]] double total() const { return red + green + blue; }
    /// A channel's share of the total, 0-1.
    [[nodiscard]] double share(double channel) const { return channel / total(); }

    /// FreeType's own colour rendering of `codePoint` (FT_LOAD_COLOR) at `points` on a 96 dpi
    /// raster, or, for a font of colour strikes alone, at its smallest strike of at least that
    /// size (else its largest), with `box` as high as the glyph's ink scaled to the size and the
    /// sums scaled by the area; nothing when FreeType gives no colour bitmap.
    [[nodiscard]] static std::optional<ColourInk> reference(const std::string& path, int points,
                                                            char32_t codePoint);
};

} // namespace OmbrixTest
