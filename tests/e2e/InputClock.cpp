#include "e2e/InputClock.hpp"

#include <chrono>
#include <string>
#include <thread>

namespace OmbrixTest {

InputClock::InputClock(std::istream& input, std::ostream& output) : output(output) {
    std::thread([&input, latest = latest] {
        for (std::string line; std::getline(input, line);) {
            const std::lock_guard<std::mutex> lock(latest->mutex);
            latest->time = static_cast<std::uint32_t>(std::stoul(line));
            latest->moved.notify_one();
        }
    }).detach();
}

std::uint32_t InputClock::ticks() {
    std::unique_lock<std::mutex> lock(latest->mutex);
    if (latest->time == given) {
        // Read again at the same time: the iteration that took it is through.
        if (!told) {
            output << given << std::endl;
            told = true;
        }
        // Until the time moves nothing is due; the short wait lets the loop poll its events
        // without spinning.
        latest->moved.wait_for(lock, std::chrono::milliseconds(10),
                               [this] { return latest->time != given; });
    }
    if (latest->time != given) {
        given = latest->time;
        told = false;
    }
    return given;
}

void InputClock::delay(std::uint32_t) {}

} // namespace OmbrixTest
