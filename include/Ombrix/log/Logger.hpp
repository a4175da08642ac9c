#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace Ombrix {

/// Severity of a log line; any other value is written as "[UNKNOWN] ".
enum LogLevel : std::int32_t { Plain = 0, Info = 1, Warning = 2, Debug = 3, Error = 4, Fatal = 5 };

/// Leveled, time-stamped logger; a sink only decides where finished lines go.
class Logger {
public:
    Logger() = default;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;
    virtual ~Logger() = default;

    /// Writes one line "[HH:MM:SS]<tag><message>" through the sink; safe from any thread.
    void log(LogLevel level, const std::string& message);

    /// The tag of a level, trailing blank included.
    static std::string levelTag(int level);

    /// "[HH:MM:SS]" in local time; safe from any thread.
    virtual std::string timestamp();

protected:
    /// Emits one finished line; runs with the logger's mutex held.
    virtual void write(const std::string& line) = 0;

private:
    std::mutex mutex;
};

} // namespace Ombrix
