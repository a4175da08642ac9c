// Keeps Wine's desktop open while it runs, for tools/windows.sh. Wine starts its desktop
// process (explorer.exe) from the first program that needs a window and ends it a second after
// the last such program has gone. Started from a test, it would inherit the test's output, and
// ctest would wait for it to end before it takes the test as finished: started from here, with
// the output going elsewhere, it serves the whole suite.

#include <windows.h>

#include <cstdio>

int main() {
    // A message-only window is never shown, but it needs the desktop.
    if (CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                        nullptr) == nullptr) {
        std::puts("no window");
        return 1;
    }
    std::puts("desktop ready");
    std::fflush(stdout);
    Sleep(INFINITE);
}
