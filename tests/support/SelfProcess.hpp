#pragma once

#include <filesystem>
#include <string>

namespace OmbrixTest {

/// This test program started again as a process of its own in a directory of the test's
/// choosing, for what only a whole process shows: what runs before main and after static
/// destruction. Started through the platform's shell, found by its own path.
class SelfProcess {
public:
    /// Runs will start in `directory` and leave their output there, in out.txt and err.txt.
    explicit SelfProcess(std::filesystem::path directory);

    /// Runs the program with `arguments`, and with `variable` ("NAME=value") added to its
    /// environment unless empty; waits for it and returns its exit status, or -1 when it did
    /// not exit normally.
    int run(const std::string& arguments, const std::string& variable = {}) const;
    /// What the last run wrote to its standard output and error.
    [[nodiscard]] std::string output() const;
    [[nodiscard]] std::string errors() const;

private:
    std::filesystem::path directory;
};

} // namespace OmbrixTest
