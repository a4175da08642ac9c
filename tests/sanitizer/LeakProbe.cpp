// A game that opens its window, runs one step and closes it, as every game of a sanitizer build
// does before LeakSanitizer's scan; with "leak" it loses one block of its own on the way.

#include <Ombrix/Ombrix.hpp>

#include <cstring>

namespace {

constexpr int leakedBytes = 4242;

class OneStep : public Ombrix::Application {
public:
    explicit OneStep(bool leak) : leak(leak) {}

    void update(float) override {
        // Once: a slow first frame runs several steps before the quit takes effect.
        if (leak && !leaked) {
            leaked = true;
            char* volatile block = new char[leakedBytes];
            std::memset(block, 1, leakedBytes);
            block = nullptr;
        }
        Ombrix::Application::quit();
    }

private:
    bool leak;
    bool leaked = false;
};

} // namespace

int main(int argc, char** argv) {
    OneStep game(argc > 1 && std::strcmp(argv[1], "leak") == 0);
    return Ombrix::Application::run(&game);
}
