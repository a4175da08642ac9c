#include <Ombrix/log/FileLogger.hpp>
#include <Ombrix/log/Log.hpp>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace Ombrix {
namespace {

std::unique_ptr<Logger> openProcessLog() {
    try {
        return std::make_unique<FileLogger>("ombrix.log");
    } catch (const std::runtime_error& error) {
        // Nothing can report anything without the log, and nobody above static
        // initialisation could catch this: say why on stderr and stop cleanly.
        std::fprintf(stderr, "%s\n", error.what());
        std::exit(EXIT_FAILURE);
    }
}

} // namespace

// The holder itself is left to the end of the process: a global holder would be destroyed,
// logger and all, while other destructors and late threads may still log.
std::unique_ptr<Logger>& gLogger = *new std::unique_ptr<Logger>(openProcessLog());

void throwFatal(const std::string& message) {
    gLogger->log(Fatal, message);
    throw std::runtime_error(message);
}

} // namespace Ombrix
