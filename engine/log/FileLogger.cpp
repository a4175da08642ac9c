#include "engine/log/FileLogger.hpp"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Ombrix {
namespace {

// Opening a pipe that nobody reads blocks until somebody does: for the process log, before
// main and possibly for ever. A pipe is refused like any path that cannot be opened.
std::unique_ptr<std::ofstream> openLog(const std::string& path) {
    std::error_code notAPipe;
    if (std::filesystem::is_fifo(path, notAPipe)) {
        return std::make_unique<std::ofstream>();
    }
    return std::make_unique<std::ofstream>(path,
                                           std::ios::out | std::ios::trunc | std::ios::binary);
}

} // namespace

FileLogger::FileLogger(const std::string& path) : stream(openLog(path)) {
    if (!stream->is_open()) {
        throw std::runtime_error("LOGGER: Unable to open an output stream.");
    }
}

FileLogger::~FileLogger() {
    if (stream) {
        stream->close();
    }
}

void FileLogger::write(const std::string& line) {
    stream->write(line.data(), static_cast<std::streamsize>(line.size()));
    stream->put('\n');
    stream->flush();
}

} // namespace Ombrix
