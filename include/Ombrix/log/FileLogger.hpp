#pragma once

#include <Ombrix/log/Logger.hpp>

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
    bool pipe; // whose reader may leave while the game runs
    std::unique_ptr<std::ofstream> stream;
};

} // namespace Ombrix
