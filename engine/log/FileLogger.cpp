#include "engine/log/FileLogger.hpp"

#include <stdexcept>

namespace Ombrix {

FileLogger::FileLogger(const std::string& path)
    : stream(std::make_unique<std::ofstream>(path,
                                             std::ios::out | std::ios::trunc | std::ios::binary)) {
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
