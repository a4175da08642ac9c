/*
 * Swaps a MemoryLogger into the global logger for the object's lifetime and restores the saved one
 * afterwards. `lines`, `count` and `clear` work on the captured lines.
 */
#include "support/LogCapture.hpp"

#include <Ombrix/log/Log.hpp>

#include <algorithm>
#include <utility>

namespace OmbrixTest {

LogCapture::LogCapture() {
    auto logger = std::make_unique<MemoryLogger>();
    // The raw pointer stays valid only while gLogger still owns this logger.
    memory = logger.get();
    saved = std::exchange(Ombrix::gLogger, std::move(logger));
}

LogCapture::~LogCapture() {
    Ombrix::gLogger = std::move(saved);
}

std::vector<std::string> LogCapture::lines() const {
    std::vector<std::string> result;
    for (const auto& line : memory->lines) {
        // Drops the first ten characters, the length of "[HH:MM:SS]". A line shorter than ten
        // characters makes substr throw.
        result.push_back(line.substr(10));
    }
    return result;
}

int LogCapture::count(const std::string& line) const {
    const auto all = lines();
    return static_cast<int>(std::count(all.begin(), all.end(), line));
}

void LogCapture::clear() {
    memory->lines.clear();
}

} // namespace OmbrixTest
