#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace OmbrixTest {

/// Collects failed checks inside a child process, where gtest assertions cannot report.
class ChildChecks {
public:
    void expect(bool ok, const std::string& what) {
        if (!ok) {
            ++failures;
            std::fprintf(stderr, "check failed: %s\n", what.c_str());
        }
    }
    template <typename A, typename B>
    void expectEqual(const A& actual, const B& expected, const std::string& what) {
        expect(actual == expected, what);
    }
    [[nodiscard]] int result() const { return failures == 0 ? 0 : 1; }

private:
    int failures = 0;
};

} // namespace OmbrixTest

/// Runs `scenario` (returning 0 on success) in a fresh process: Application::run can be
/// entered only once per process.
#define OMBRIX_EXPECT_IN_OWN_PROCESS(scenario)                                                     \
    EXPECT_EXIT(std::exit((scenario)()), ::testing::ExitedWithCode(0), "")
