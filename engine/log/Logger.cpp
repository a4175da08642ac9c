#include <Ombrix/log/Logger.hpp>

#include <array>
#include <ctime>

namespace Ombrix {
namespace {

constexpr std::size_t stampLength = 10; // "[HH:MM:SS]"

} // namespace

void Logger::log(LogLevel level, const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex);
    const std::string stamp = timestamp();
    const std::string tag = levelTag(level);
    std::string line;
    line.reserve(stamp.size() + tag.size() + message.size());
    line += stamp;
    line += tag;
    line += message;
    write(line);
}

std::string Logger::levelTag(int level) {
    static const std::array<const char*, 6> tags = {" ",        "[INFO] ",  "[WARNING] ",
                                                    "[DEBUG] ", "[ERROR] ", "[FATAL] "};
    const auto index = static_cast<std::uint32_t>(level);
    return index < tags.size() ? tags[index] : "[UNKNOWN] ";
}

std::string Logger::timestamp() {
    // Converting to local time is the costly part of a line, so the stamp of the current second
    // is kept: per thread, so that no lock is needed however this is called, and in plain bytes
    // with nothing to destroy, so that it still works in lines logged at exit.
    struct Cache {
        std::time_t second = -1;
        std::array<char, stampLength + 1> text{};
    };
    thread_local Cache cache;

    const std::time_t now = std::time(nullptr);
    if (now != cache.second) {
        std::tm local{};
#ifdef _WIN32
        localtime_s(&local, &now);
#else
        localtime_r(&now, &local);
#endif
        std::strftime(cache.text.data(), cache.text.size(), "[%H:%M:%S]", &local);
        cache.second = now;
    }
    return std::string(cache.text.data(), stampLength);
}

} // namespace Ombrix
