#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace OmbrixTest {

/// Collects failed checks inside a child process, where gtest assertions cannot report, and
/// prints each to the standard error, which the parent shows when the child fails.
class ChildChecks {
public:
    void expect(bool ok, const std::string& what);

    template <typename A, typename B>
    void expectEqual(const A& actual, const B& expected, const std::string& what) {
        if (!(actual == expected)) {
            fail(what + ": got " + ::testing::PrintToString(actual) + ", expected " +
                 ::testing::PrintToString(expected));
        }
    }

    /// Runs `action`, which must raise a std::runtime_error whose text is `message`.
    template <typename Action>
    void expectRuntimeError(Action&& action, const std::string& message) {
        try {
            action();
            fail("no error raised, expected \"" + message + "\"");
        } catch (const std::runtime_error& error) {
            expectEqual(std::string(error.what()), message, "the error raised");
        }
    }

    /// The child's exit status: 0 when every check held.
    [[nodiscard]] int result() const { return failures == 0 ? 0 : 1; }

private:
    void fail(const std::string& what);

    int failures = 0;
};

} // namespace OmbrixTest

/// Runs `scenario` (a function returning ChildChecks::result()) in a fresh process, started
/// anew from the test program as gtest's "threadsafe" death tests are, on every platform: for
/// what a process does once only (Application::run, the class-wide renderers' set-up) and so
/// that no thread of the parent's GL driver is forked half-way.
#define OMBRIX_EXPECT_IN_OWN_PROCESS(scenario)                                                     \
    do {                                                                                           \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                            \
        EXPECT_EXIT(std::exit((scenario)()), ::testing::ExitedWithCode(0), "");                    \
    } while (false)
