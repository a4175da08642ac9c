/*
 * Formats every loader's failure as one Error line on the process log, and turns a path that fails
 * the regular-file check into that line plus a refusal the caller must honour.
 */
#include "engine/log/LoadFailure.hpp"

#include "engine/core/RegularFile.hpp"
#include <Ombrix/log/Log.hpp>

namespace Ombrix::detail {

void logLoadFailure(const std::string& kind, const std::string& path, const std::string& reason) {
    gLogger->log(Error, "Failed to load " + kind + " \"" + path + "\". Reason: " + reason);
}

bool refuseIrregularFile(const std::string& kind, const std::string& path) {
    if (regularFileSize(path)) {
        return false;
    }
    logLoadFailure(kind, path, notRegularFile(path));
    return true;
}

} // namespace Ombrix::detail
