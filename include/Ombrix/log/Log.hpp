#pragma once

#include <Ombrix/log/Logger.hpp>

#include <memory>
#include <string>

namespace Ombrix {

/// The process-wide logger on "ombrix.log", created before main() runs and never destroyed, so
/// that global destructors and threads still running at exit can log.
/// Replaceable so that tests can capture what the engine logs.
extern std::unique_ptr<Logger>& gLogger;

/// Logs `message` at Fatal through gLogger, then throws std::runtime_error carrying it: how the
/// engine reports a failure that leaves an object unusable.
[[noreturn]] void throwFatal(const std::string& message);

} // namespace Ombrix
