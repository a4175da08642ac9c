#include "engine/log/FileLogger.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Ombrix {
namespace {

// Opening a pipe for writing waits until somebody reads it: for the process log, before main and
// possibly for ever. So a pipe is taken only if it has a reader already, which a non-blocking
// opening tells at once. That descriptor stays open until the stream is: a reader that found the
// pipe empty would otherwise see its only writer go, take it for the end and leave.
std::unique_ptr<std::ofstream> openLog(const std::string& path) {
    const auto mode = std::ios::out | std::ios::trunc | std::ios::binary;
#ifndef _WIN32
    std::error_code notAPipe;
    if (std::filesystem::is_fifo(path, notAPipe)) {
        const int heldWriter = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (heldWriter < 0) {
            return std::make_unique<std::ofstream>();
        }
        auto stream = std::make_unique<std::ofstream>(path, mode);
        ::close(heldWriter);
        return stream;
    }
#endif
    return std::make_unique<std::ofstream>(path, mode);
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
