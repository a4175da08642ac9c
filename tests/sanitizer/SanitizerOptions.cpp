// Built into every test program of a sanitizer build, so that the settings hold however the
// program is started: by ctest, by hand, or as a death test's child.

#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

extern "C" {

const char* __lsan_default_options() {
    return "suppressions=" OMBRIX_LSAN_SUPPRESSIONS;
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

} // extern "C"

namespace {

// The leak check runs once every test has, before static destruction: the GL driver's worker
// threads then wait idle. At exit they may still be ending, and LeakSanitizer's tracer, which
// stops every thread to scan it, crashed on one so caught (signal 11). What the tests leave
// reachable through static objects is no leak; what they lost is found here as at exit.
class LeakCheckAfterTheTests : public ::testing::Environment {
public:
    void TearDown() override { __lsan_do_leak_check(); }
};

[[maybe_unused]] const ::testing::Environment* const leakCheck =
    ::testing::AddGlobalTestEnvironment(new LeakCheckAfterTheTests);

} // namespace
