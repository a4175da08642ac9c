#pragma once

#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <system_error>

namespace OmbrixTest {

/// Runs a test inside a copy of the test data without some of its files: copies the current
/// directory to a fresh temporary one, removes `missing` there and makes it current. Restores
/// the directory and removes the copy when it goes.
class WorkingCopy {
public:
    explicit WorkingCopy(std::initializer_list<const char*> missing)
        : original(std::filesystem::current_path()) {
        std::random_device seed;
        copy = std::filesystem::temp_directory_path() /
               ("ombrix-demo-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::copy(original, copy, std::filesystem::copy_options::recursive);
        for (const char* path : missing) {
            std::filesystem::remove_all(copy / path);
        }
        std::filesystem::current_path(copy);
    }
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;
    ~WorkingCopy() {
        std::error_code ignored;
        std::filesystem::current_path(original, ignored);
        std::filesystem::remove_all(copy, ignored);
    }

private:
    std::filesystem::path original;
    std::filesystem::path copy;
};

} // namespace OmbrixTest
