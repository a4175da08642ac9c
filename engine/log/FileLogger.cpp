#include <Ombrix/log/FileLogger.hpp>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace Ombrix {
namespace {

bool isPipe(const std::string& path) {
    std::error_code notAPipe;
    return std::filesystem::is_fifo(path, notAPipe);
}

// Opening a pipe for writing waits until somebody reads it: for the process log, before main and
// possibly for ever. So a pipe is taken only if it has a reader already, which a non-blocking
// opening tells at once. That descriptor stays open until the stream is: a reader that found the
// pipe empty would otherwise see its only writer go, take it for the end and leave.
std::unique_ptr<std::ofstream> openLog(const std::string& path, [[maybe_unused]] bool pipe) {
    const auto mode = std::ios::out | std::ios::trunc | std::ios::binary;
#ifndef _WIN32
    if (pipe) {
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

#ifndef _WIN32
// Writing to a pipe whose reader has gone raises SIGPIPE, which ends the process unless the game
// handles it. A log line lost that way must be as silent as any other failed write, so the
// signal is held back for this thread during the write and the one it raised is taken off again;
// the game's own handling of SIGPIPE stays as it was.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&sigpipe);
        sigaddset(&sigpipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &sigpipe, &previous);
        sigset_t pending;
        sigpending(&pending);
        alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeHeld() {
        if (!alreadyPending) {
            const timespec noWait{0, 0};
            while (sigtimedwait(&sigpipe, nullptr, &noWait) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t sigpipe{};
    sigset_t previous{};
    bool alreadyPending = false;
};

std::optional<SigpipeHeld> holdSigpipe(bool pipe) {
    return pipe ? std::make_optional<SigpipeHeld>() : std::nullopt;
}
#else
bool holdSigpipe(bool) {
    return false;
}
#endif

} // namespace

FileLogger::FileLogger(const std::string& path) : pipe(isPipe(path)), stream(openLog(path, pipe)) {
    if (!stream->is_open()) {
        throw std::runtime_error("LOGGER: Unable to open an output stream.");
    }
}

FileLogger::~FileLogger() {
    if (stream) {
        // A line the gone reader never took is still buffered, and closing writes it once more.
        [[maybe_unused]] const auto held = holdSigpipe(pipe);
        stream->close();
    }
}

void FileLogger::write(const std::string& line) {
    [[maybe_unused]] const auto held = holdSigpipe(pipe);
    stream->write(line.data(), static_cast<std::streamsize>(line.size()));
    stream->put('\n');
    stream->flush();
}

} // namespace Ombrix
