#pragma once

#include "engine/core/Clock.hpp"

namespace Ombrix {

class Application;

namespace detail {

/// Application::run with the loop timed by `clock` instead of the platform's: for tests, whose
/// loops must not depend on how busy the machine is. `clock` must outlive the run.
int runWithClock(Application* app, Clock& clock);

} // namespace detail
} // namespace Ombrix
