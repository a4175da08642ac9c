// Linked into every program of a sanitizer build. Mesa unloads its driver when the display
// closes, before LeakSanitizer's exit-time scan; whatever the driver keeps reachable from its own
// globals then looks leaked, from an unknown module. Keeping every library loaded lets the scan
// see those references, while leaks of ours stay visible.

extern "C" int dlclose(void*) {
    return 0;
}
