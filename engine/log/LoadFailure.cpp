#include "engine/log/LoadFailure.hpp"

#include "engine/core/RegularFile.hpp"
#include <Ombrix/log/Log.hpp>

#include <filesystem>
#include <system_error>

namespace Ombrix::detail {

void logLoadFailure(const std::string& kind, const std::string& path, const std::string& reason) {
    gLogger->log(Error, "Failed to load " + kind + " \"" + path + "\". Reason: " + reason);
}

bool refuseIrregularFile(const std::string& kind, const std::string& path) {
    if (regularFileSize(path)) {
        return false;
    }
    std::error_code error;
    logLoadFailure(kind, path,
                   std::filesystem::exists(path, error) ? "Not a regular file"
                                                        : "Unable to open file");
    return true;
}

} // namespace Ombrix::detail
