#include "engine/log/Logger.hpp"

#include <array>

namespace Ombrix {

void Logger::log(LogLevel level, const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex);
    std::string line = timestamp();
    line += levelTag(level);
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
    const std::time_t now = std::time(nullptr);
    if (now != stampSecond) {
        std::tm local{};
#ifdef _WIN32
        localtime_s(&local, &now);
#else
        localtime_r(&now, &local);
#endif
        std::array<char, 16> text{};
        std::strftime(text.data(), text.size(), "[%H:%M:%S]", &local);
        stamp = text.data();
        stampSecond = now;
    }
    return stamp;
}

} // namespace Ombrix
