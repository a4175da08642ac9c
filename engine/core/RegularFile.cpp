/*
 * Checks paths before loaders and writers open them, with the std::filesystem overloads that fill
 * an error_code instead of throwing. It turns what they find into an optional size or a short
 * reason for an error line.
 */
#include "engine/core/RegularFile.hpp"

#include <filesystem>
#include <system_error>

namespace Ombrix::detail {

// Links are followed, so a link to a regular file counts as one.
std::optional<std::uintmax_t> regularFileSize(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    return size;
}

std::string notRegularFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return "no such file";
    }
    if (!error && std::filesystem::is_regular_file(status)) {
        // For a regular file whose size still cannot be read, file_size fills error with the
        // system's reason.
        static_cast<void>(std::filesystem::file_size(path, error));
    }
    return error ? error.message() : "not a regular file";
}

std::optional<std::string> notWritableFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Made by the open, or refused by it with the system's reason (a missing folder).
    if (status.type() == std::filesystem::file_type::not_found ||
        std::filesystem::is_regular_file(status)) {
        return std::nullopt;
    }
    return error ? error.message() : "not a regular file";
}

} // namespace Ombrix::detail
