/*
 * Joins the log lines of one load for reports and masks the input path in them.
 */
#include "realworld/Outcome.hpp"

namespace OmbrixTest::RealWorld {

std::string logged(const LogCapture& log, const std::string& path) {
    std::string text;
    for (const auto& line : log.lines()) {
        text += (text.empty() ? "" : " / ") + line;
    }
    // An empty path would match at every position, hence the guard. Each search resumes just past
    // the P that was written in.
    for (auto at = text.find(path); !path.empty() && at != std::string::npos;
         at = text.find(path, at + 1)) {
        text.replace(at, path.size(), "P");
    }
    return text.empty() ? "nothing logged" : text;
}

} // namespace OmbrixTest::RealWorld
