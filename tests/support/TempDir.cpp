#include "support/TempDir.hpp"

#include <random>
#include <stdexcept>
#include <system_error>

namespace OmbrixTest {

TempDir::TempDir(const std::filesystem::path& parent) {
    // Random names, so that test programs running side by side never share a directory.
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate =
            parent / ("ombrix-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        if (std::filesystem::create_directories(candidate)) {
            path = candidate;
            return;
        }
    }
    throw std::runtime_error("no fresh directory below " + parent.string());
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string TempDir::file(const std::string& name) const {
    return (path / name).string();
}

} // namespace OmbrixTest
