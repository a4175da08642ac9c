#pragma once

#include <filesystem>

namespace OmbrixTest {

/// Makes a directory the process's working directory for its lifetime, then goes back: the
/// engine reads its data by relative paths, and Windows cannot remove a directory in use.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& directory);
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;
    ~CurrentDirectory();

private:
    std::filesystem::path previous;
};

} // namespace OmbrixTest
