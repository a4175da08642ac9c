#pragma once

#include <optional>
#include <string>

struct SDL_Surface;

namespace Ombrix::detail {

/// Writes `surface` as a PNG at `path`, a regular file or none yet: encoded in memory first,
/// then written with every write and the close checked, so that a full disk is a failure and
/// not a short file. Returns why it could not, or nothing; a file it made and could not fill is
/// removed again.
[[nodiscard]] std::optional<std::string> savePng(SDL_Surface* surface, const std::string& path);

} // namespace Ombrix::detail
