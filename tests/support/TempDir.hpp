#pragma once

#include <filesystem>
#include <string>

namespace OmbrixTest {

/// A fresh directory of its own, removed with its contents when it goes.
class TempDir {
public:
    /// Makes it below `parent`, by default the system's temporary directory; throws when it
    /// cannot.
    explicit TempDir(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    [[nodiscard]] const std::filesystem::path& get() const { return path; }
    /// The path of `name` inside the directory, as a string for the engine's loaders.
    [[nodiscard]] std::string file(const std::string& name) const;

private:
    std::filesystem::path path;
};

} // namespace OmbrixTest
