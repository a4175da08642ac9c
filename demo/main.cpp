#include "engine/core/Application.hpp"

namespace {

// Opens the engine's default window and runs the loop until the window is closed.
class MinimalApplication : public Ombrix::Application {};

} // namespace

int main(int, char**) {
    MinimalApplication app;
    return Ombrix::Application::run(&app);
}
