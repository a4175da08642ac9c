#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Ombrix::detail {

/// The size of the regular file at `path` (links followed), or nothing for anything else: a
/// missing path, a directory, a pipe (whose open blocks until a writer comes) or a device such
/// as /dev/zero (which never ends). Loaders ask before they open.
[[nodiscard]] std::optional<std::uintmax_t> regularFileSize(const std::string& path);

/// Why regularFileSize(path) gives nothing, for a loader's error line: "no such file", "not a
/// regular file", or the system's own words (a loop of links, a name too long).
[[nodiscard]] std::string notRegularFile(const std::string& path);

/// Why nothing may be written at `path` (links followed), or nothing when it may: a regular
/// file is overwritten and a missing one made, but anything else is refused before it is
/// opened, as a pipe's open blocks until a reader comes and a device such as /dev/full takes
/// or drops what it is given. Writers ask before they open.
[[nodiscard]] std::optional<std::string> notWritableFile(const std::string& path);

} // namespace Ombrix::detail
