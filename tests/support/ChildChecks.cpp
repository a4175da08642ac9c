/*
 * Counts each failed check in a child process and prints it to stderr straight away.
 */
#include "support/ChildChecks.hpp"

#include <cstdio>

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

} // namespace OmbrixTest
