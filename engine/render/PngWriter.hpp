#pragma once

#include <cstdint>
#include <string>

namespace Ombrix::detail {

/// Writes 8-bit RGBA rows, top first, as a PNG file. The file is encoded in memory first and
/// written with every write checked, so that a full disk is a failure and not an empty file; a
/// path that names something other than a regular file (a pipe nobody reads, a device) is
/// refused unopened.
class PngWriter {
public:
    /// False with `reason` set when the file could not be written whole; a partly written file
    /// is removed.
    [[nodiscard]] static bool write(const std::string& path, const std::uint8_t* rgba, int width,
                                    int height, std::string& reason);
};

} // namespace Ombrix::detail
