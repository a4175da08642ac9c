#pragma once

#include "support/Box.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace OmbrixTest {

/// One RGBA pixel as read back from the frame.
using Pixel = std::array<std::uint8_t, 4>;

/// A read-back frame in window coordinates: row 0 is the top row, as the player sees it.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    [[nodiscard]] Pixel at(int x, int y) const;
    /// True where any colour channel is non-zero.
    [[nodiscard]] bool lit(int x, int y) const;
    /// The smallest box around every lit pixel.
    [[nodiscard]] Box litBox() const;
    bool operator==(const Frame& other) const;
    bool operator!=(const Frame& other) const { return !(*this == other); }
};

} // namespace OmbrixTest
