#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace OmbrixTest {

/// A fresh directory under the system's temporary directory, removed with its contents.
class TempDir {
public:
    TempDir() {
        std::random_device seed;
        path = std::filesystem::temp_directory_path() /
               ("ombrix-render-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    [[nodiscard]] const std::filesystem::path& get() const { return path; }
    /// The path of `name` inside the directory, as a string for the engine's loaders.
    [[nodiscard]] std::string file(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

} // namespace OmbrixTest
