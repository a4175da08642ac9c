// Linked into every program of a sanitizer or fuzzing build, however it is started.

extern "C" {

// Mesa unloads its driver when the display closes, before LeakSanitizer's exit-time scan;
// whatever the driver keeps reachable from its own globals then looks leaked, from an unknown
// module. Keeping every library loaded lets the scan see those references, while leaks of ours
// stay visible.
int dlclose(void*) {
    return 0;
}

// The sanitizer's __tls_get_addr hook guesses the extent of a thread's dynamic TLS block from a
// header glibc 2.36 no longer writes: for a block of the GL driver's LLVM that happens to lie
// 16 bytes past a page boundary it reads a start near 0 and a size of gigabytes, and
// LeakSanitizer's tracer dies scanning it (signal 11). Without the hook those blocks, which glibc
// allocates on the heap and reaches from each thread's vector of them, are scanned as the heap.
const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

} // extern "C"
