/*
 * Builds a failure line by appending labelled parts to the loader's text; each call returns the
 * same object, so parts chain in call order.
 */
#include "engine/log/FailureMessage.hpp"

#include <filesystem>
#include <system_error>
#include <utility>

namespace Ombrix::detail {

FailureMessage::FailureMessage(std::string text) : text(std::move(text)) {}

FailureMessage& FailureMessage::file(const std::string& path) {
    return part("File", "\"" + path + "\"");
}

FailureMessage& FailureMessage::workingDirectory() {
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    // A working directory that cannot be read is reported with the system's reason instead.
    return part("Working directory",
                error ? "unknown (" + error.message() + ")" : "\"" + directory.u8string() + "\"");
}

FailureMessage& FailureMessage::reason(const std::string& why) {
    return part("Reason", why);
}

FailureMessage& FailureMessage::part(const std::string& label, const std::string& value) {
    // A text that ends a sentence already ("...FreeTypeFont!") takes no second stop.
    const char last = text.empty() ? '.' : text.back();
    text += last == '.' || last == '!' || last == '?' ? " " : ". ";
    text += label + ": " + value;
    return *this;
}

} // namespace Ombrix::detail
