#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace OmbrixTest {

enum class IconType : std::uint16_t { Icon = 1, Cursor = 2 };

/// Writes `rgba` (rows top first, four bytes a pixel) as a Windows icon or cursor of one 32-bit
/// image, as ImageMagick does: B, G, R, A rows bottom first, then the AND mask, set where alpha
/// is 0. With `alpha` false every alpha byte is written as 0, as in icons made before alpha
/// existed, so that the mask alone says what is transparent.
void writeIcon(const std::string& path, IconType type, int width, int height,
               const std::vector<std::uint8_t>& rgba, bool alpha = true);

} // namespace OmbrixTest
