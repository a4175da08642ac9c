#pragma once

#include "Logger.hpp"

#include <fstream>
#include <memory>
#include <string>

namespace Ombrix {

/// Logger that appends every line to one file, flushed line by line.
class FileLogger : public Logger {
public:
    /// Truncates or creates `path`; throws std::runtime_error when it cannot be opened or is a
    /// named pipe that nobody reads.
    explicit FileLogger(const std::string& path);
    ~FileLogger() override;

protected:
    void write(const std::string& line) override;

private:
    void writeLine(const std::string& line);
    template <typename Write> void withPipeSafety(Write&& write);

    std::unique_ptr<std::ofstream> stream;
    bool pipe; // whose reader may leave while the game runs
};

} // namespace Ombrix
