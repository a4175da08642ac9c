// Built into every test program of a sanitizer build, so that the settings hold however the
// program is started: by ctest, by hand, or as a death test's child.

extern "C" {

const char* __lsan_default_options() {
    return "suppressions=" OMBRIX_LSAN_SUPPRESSIONS;
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

} // extern "C"
