#pragma once

#include <string>

namespace Ombrix::detail {

/// Logs at Error, in the one form every loader uses:
/// Failed to load <kind> "<path>". Reason: <reason>
void logLoadFailure(const std::string& kind, const std::string& path, const std::string& reason);

/// When `path` is not a regular file, logs why in that form and returns true. Loaders ask
/// before they open: a named pipe would block the open, a device never end.
[[nodiscard]] bool refuseIrregularFile(const std::string& kind, const std::string& path);

} // namespace Ombrix::detail
