#include "support/ChildChecks.hpp"

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define OMBRIX_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define OMBRIX_LEAK_CHECKED 1
#endif
#endif

namespace OmbrixTest {

void ChildChecks::expect(bool ok, const std::string& what) {
    if (!ok) {
        fail(what);
    }
}

void ChildChecks::fail(const std::string& what) {
    ++failures;
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
    std::fflush(stderr);
}

int leakChecked(int status) {
#ifdef OMBRIX_LEAK_CHECKED
    __lsan_do_leak_check();
#endif
    return status;
}

} // namespace OmbrixTest
