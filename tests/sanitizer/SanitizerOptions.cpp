// Built into every test program of a sanitizer build, so that the settings hold however the
// program is started: by ctest, by hand, or as a death test's child.

extern "C" {

#ifdef OMBRIX_NO_LEAK_CHECK_AT_EXIT
// See tests/CMakeLists.txt: this program's leak check at exit crashes LeakSanitizer itself.
// Unlike detect_leaks=0 in the options, no ASAN_OPTIONS of the environment turns it back on.
int __lsan_is_turned_off() {
    return 1;
}
#endif

const char* __lsan_default_options() {
    return "suppressions=" OMBRIX_LSAN_SUPPRESSIONS;
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

} // extern "C"
