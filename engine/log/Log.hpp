#pragma once

#include "Logger.hpp"

#include <memory>

namespace Ombrix {

/// The process-wide logger on "ombrix.log", created before main() runs and never destroyed, so
/// that global destructors and threads still running at exit can log.
/// Replaceable so that tests can capture what the engine logs.
extern std::unique_ptr<Logger>& gLogger;

} // namespace Ombrix
