#pragma once

#include "support/MemoryLogger.hpp"

#include <memory>
#include <string>
#include <vector>

namespace OmbrixTest {

/// Routes the engine's log into memory for its lifetime, then restores the process log.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Each line without its "[HH:MM:SS]" stamp, e.g. "[ERROR] Unable to load texture: x".
    [[nodiscard]] std::vector<std::string> lines() const;
    /// How many lines equal `line` (stamp excluded).
    [[nodiscard]] int count(const std::string& line) const;
    void clear();

private:
    MemoryLogger* memory;
    std::unique_ptr<Ombrix::Logger> saved;
};

} // namespace OmbrixTest
